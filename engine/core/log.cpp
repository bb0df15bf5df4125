/*
 * Each line is recorded first and then perhaps echoed to stderr, so the echo settings never affect
 * what can be read back. Lines carry an implied serial number, `first_serial` plus their index,
 * which stays valid when old lines are dropped.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
constexpr size_t kKeep = 100000;
struct LogState {
  std::vector<LogLine> lines;
  size_t first_serial = 0;  // serial number of lines[0]
  LogLevel echo = LogLevel::Info;
  bool quiet = false;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void log(LogLevel level, std::string_view text) {
  LogState& s = state();
  if (s.lines.size() >= kKeep) {
    // Dropping 10,000 lines at once means the costly shift happens once per 10,000 lines rather
    // than on each one.
    const size_t drop = kKeep / 10;
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
    s.first_serial += drop;
  }
  s.lines.push_back({level, std::string(text)});
  if (!s.quiet && level >= s.echo) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", log_level_name(level), static_cast<int>(text.size()), text.data());
  }
}

const std::vector<LogLine>& log_lines() { return state().lines; }
size_t log_count() { return state().first_serial + state().lines.size(); }

std::vector<LogLine> log_lines_since(size_t since) {
  const LogState& s = state();
  // With `first_serial` at 10,000, a `since` of 10,050 starts at index 50; one older than the
  // record starts at 0.
  const size_t start = since > s.first_serial ? since - s.first_serial : 0;
  if (start >= s.lines.size()) return {};
  return {s.lines.begin() + static_cast<std::ptrdiff_t>(start), s.lines.end()};
}

void log_clear() {
  state().lines.clear();
  // Serials restart at 0, so counts taken before a clear no longer apply.
  state().first_serial = 0;
}
void set_log_echo(LogLevel level) { state().echo = level; }
void set_log_quiet(bool quiet) { state().quiet = quiet; }

}  // namespace engine
