// Where saves live, and the store the program opens there.
#include <filesystem>
#include <random>

#include "app/app.h"
#include "backends/sqlite/sqlite_prefs.h"
#include "engine/prefs/data_dir.h"

namespace app {

// An explicit directory wins over temp_data, and the platform default comes last. Only the
// temporary directory is created here.
std::string resolve_data_dir(const RunOptions& options) {
  if (!options.data_dir.empty()) return options.data_dir;
  if (options.temp_data) {
    std::random_device rd;
    // Two random numbers in the name make it very unlikely that two runs share a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("morwick-run-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  return engine::default_data_dir().string();
}

std::unique_ptr<engine::Prefs> open_store(const std::string& data_dir) {
  return engine::open_sqlite_prefs(data_dir);
}

}  // namespace app
