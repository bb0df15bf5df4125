// Where saves live, and the store the program opens there.
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"

namespace app {

std::string resolve_data_dir(const RunOptions& options) {
  if (!options.data_dir.empty()) return options.data_dir;
  if (options.temp_data) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("morwick-run-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (std::filesystem::path(xdg) / "morwick").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (std::filesystem::path(home) / ".local" / "share" / "morwick").string();
  return "morwick-data";
}

std::unique_ptr<engine::Prefs> open_store(const std::string& data_dir) {
  // The SQLite store arrives with the sqlite backend; until then saves stay in memory.
  engine::log_warning("saves are kept in memory only (no store backend yet); data folder {}", data_dir);
  return std::make_unique<engine::MemoryPrefs>();
}

}  // namespace app
