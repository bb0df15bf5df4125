#pragma once
/// The engine's log: levelled lines to stderr and to an in-memory record that tests and
/// scenario scripts read back.

#include <cstddef>
#include "engine/core/format.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Writes one line. Lines below the echo level are recorded but not printed.
void log(LogLevel level, std::string_view text);
inline void log_debug(std::string_view text) { log(LogLevel::Debug, text); }
inline void log_info(std::string_view text) { log(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::Error, text); }

template <class... Args>
void log_info(std::string_view f, Args&&... args) {
  log(LogLevel::Info, engine::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void log_warning(std::string_view f, Args&&... args) {
  log(LogLevel::Warning, engine::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void log_error(std::string_view f, Args&&... args) {
  log(LogLevel::Error, engine::format(f, std::forward<Args>(args)...));
}

/// The recorded lines, oldest first. The record keeps the last 100,000 lines.
const std::vector<LogLine>& log_lines();
/// Total number of lines logged since the start (or the last clear), including dropped ones.
size_t log_count();
/// Index of the first recorded line in `log_lines()` terms for a line count `count`.
/// Lines with a serial number >= `since` are the ones logged after `log_count()` returned it.
std::vector<LogLine> log_lines_since(size_t since);
/// Forgets the record (tests start from a clean record).
void log_clear();
/// Lines at or above this level are echoed to stderr (default Info).
void set_log_echo(LogLevel level);
/// Silences the stderr echo entirely (tests that expect errors).
void set_log_quiet(bool quiet);

const char* log_level_name(LogLevel level);

}  // namespace engine
