#pragma once
/// Starting another program (the system browser) without a shell: the program is looked up
/// on PATH and given its arguments as a list, so nothing in them is ever interpreted. The
/// started programs are not waited for; finished ones are collected later.

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Starts `program` with `args` (not including the program's own name). False, logged, when
/// it cannot be started.
bool spawn_program(const std::string& program, const std::vector<std::string>& args);

/// Collects the programs started by `spawn_program` that have ended; returns how many. Never
/// blocks.
int collect_finished_programs();
/// Programs started and not yet collected.
size_t programs_running();

/// Opens a web address; true when it was handed on. The device's launcher is injectable so
/// tests and headless runs never start a browser.
using UrlLauncher = std::function<bool(const std::string& address)>;

/// The desktop's browser: `xdg-open ADDRESS`.
UrlLauncher system_browser_launcher();

}  // namespace engine
