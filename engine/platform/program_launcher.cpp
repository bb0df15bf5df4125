/*
 * Starts programs directly with posix_spawnp and keeps their process ids in one process-wide list.
 * Each start first collects the children that have ended, so finished ones do not pile up as
 * zombies between calls.
 */
#include "engine/platform/program_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {
std::vector<pid_t>& started() {
  static std::vector<pid_t> pids;
  return pids;
}
}  // namespace

bool spawn_program(const std::string& program, const std::vector<std::string>& args) {
  collect_finished_programs();
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings of words, which must stay unchanged until the spawn call
  // returns. The null after them marks the end of the list.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    log_error("could not start '{}': {}", program, std::strerror(err));
    return false;
  }
  started().push_back(pid);
  return true;
}

int collect_finished_programs() {
  int collected = 0;
  std::erase_if(started(), [&](pid_t pid) {
    int status = 0;
    // With WNOHANG a child that is still running gives 0, which matches neither test below, so it
    // stays listed.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // Ended, or no longer ours to wait for (ECHILD): either way it is off the list.
    const bool gone = r == pid || (r < 0 && errno == ECHILD);
    if (gone) ++collected;
    return gone;
  });
  return collected;
}

size_t programs_running() { return started().size(); }

UrlLauncher system_browser_launcher() {
  return [](const std::string& address) { return spawn_program("xdg-open", {address}); };
}

}  // namespace engine
