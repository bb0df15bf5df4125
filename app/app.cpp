/*
 * Holds one run of the game together: a preference store opened on the data folder and a world
 * that borrows it, filled by registered installers. The installers and the screenshot writer live
 * in function-local statics shared by the whole program, and building a world replays the
 * installer list into it. A Game is ready for start or enter_scene once constructed, and frame
 * then advances its world. Restarting replaces store and world but keeps options and folder.
 */
#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"

namespace app {

namespace {
struct InstallerEntry {
  int order;
  Installer fn;
};
// Built on first use, so installers registered from static initialisers in other source files find
// a live list whatever order those files initialise in.
std::vector<InstallerEntry>& installers() {
  static std::vector<InstallerEntry> list;
  return list;
}
}  // namespace

namespace {
ScreenshotWriter& screenshot_writer() {
  static ScreenshotWriter w;
  return w;
}
}  // namespace

void set_screenshot_writer(ScreenshotWriter writer) { screenshot_writer() = std::move(writer); }

bool write_screenshot(engine::World& world, const std::string& file) {
  if (!screenshot_writer()) {
    engine::log_error("cannot write the screenshot {}: no renderer is installed", file);
    return false;
  }
  return screenshot_writer()(world, file);
}

void register_installer(int order, Installer installer) { installers().push_back({order, std::move(installer)}); }

void install_systems(engine::World& world, const RunOptions& options) {
  auto list = installers();
  // Equal orders keep their registration order. An installer at kInput runs before one at kInput +
  // 5, which can therefore look up the InputSystem the first one added.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  for (auto& i : list) i.fn(world, options);
}

Game::Game(const RunOptions& options) : options_(options) {
  data_dir_ = resolve_data_dir(options_);
  make_world();
}

// The world goes before the store because it holds a raw pointer to it. A temporary folder goes
// last, and the error_code keeps a failed removal from throwing out of the destructor.
Game::~Game() {
  if (prefs_) prefs_->save();
  world_.reset();
  prefs_.reset();
  if (options_.temp_data && !data_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }
}

void Game::make_world() {
  prefs_ = open_store(data_dir_);
  engine::WorldDef def;
  def.content_dir = options_.content_dir;
  def.seed = options_.seed;
  def.render_every_frame = !options_.headless;
  world_ = std::make_unique<engine::World>(def);
  world_->set_prefs(prefs_.get());
  // Installers read settings through world.build(), so the build configuration has to be loaded
  // before they run.
  world_->load_build_config();
  install_systems(*world_, options_);
}

bool Game::start() {
  if (!options_.scene.empty()) return enter_scene(options_.scene, options_.level, options_.mode);
  return start_first_scene();
}

bool Game::start_first_scene() {
  if (world_->scenes().count() == 0) {
    engine::log_error("the build list is empty: nothing to play");
    return false;
  }
  world_->scenes().load(0);
  world_->scenes().apply_pending();
  return true;
}

bool Game::add_scene_file(const std::string& file) {
  const std::filesystem::path given(file);
  const std::filesystem::path full = given.is_absolute() ? given : std::filesystem::path(options_.content_dir) / given;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) {
    engine::log_error("there is no scene file '{}' (looked for {})", file, full.string());
    return false;
  }
  engine::BuildConfig build = world_->build();
  // Listed under the name as given, not the full path, so that enter_scene's second lookup finds
  // it.
  build.scenes.push_back({file, full.string()});
  world_->set_build_config(std::move(build));
  return true;
}

bool Game::enter_scene(const std::string& name, std::optional<int> level, const std::string& mode) {
  // A scene file outside the build list (the samples) joins this run's list under its path.
  if (world_->scenes().index_of(name) < 0 && name.ends_with(".json") && !add_scene_file(name)) return false;
  if (world_->scenes().index_of(name) < 0) {
    engine::log_error("there is no scene '{}' in the build list", name);
    return false;
  }
  engine::run_scene_entry_hooks(*world_, name, level, mode);
  world_->scenes().load(name);
  world_->scenes().apply_pending();
  return world_->scenes().active_name() == name;
}

void Game::frame(float dt) { world_->frame(dt); }

// The hooks run while no world exists. References taken from world() before this call dangle
// afterwards.
void Game::restart() {
  if (prefs_) prefs_->save();
  world_.reset();
  prefs_.reset();
  engine::run_process_reset_hooks();
  make_world();
}

bool Game::quit_requested() const { return world_->quit_requested(); }

}  // namespace app
