/*
 * Picks the folder for saved data from the environment, with a relative folder as the last resort,
 * so the caller gets a path in each case. Nothing is created here.
 */
#include "engine/prefs/data_dir.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

namespace {
// An unset, empty or relative value does not count.
const char* absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}
}  // namespace

std::filesystem::path default_data_dir() {
  if (const char* xdg = absolute_env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "morwick";
  if (const char* home = absolute_env("HOME")) return std::filesystem::path(home) / ".local" / "share" / "morwick";
  // The fallback depends on the directory the process runs in, hence the warning.
  log_warning("neither XDG_DATA_HOME nor HOME names a folder; saving into ./morwick-data");
  return "morwick-data";
}

}  // namespace engine
