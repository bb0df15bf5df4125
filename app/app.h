#pragma once
// What the program knows of a run: the options from the command line, the world and its
// systems, and the extension points through which each engine module plugs itself in.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace app {

struct RunOptions {
  bool headless = false;
  bool fullscreen = false;
  bool nosound = false;
  int width = 1280;
  int height = 720;
  std::string scene;        // start here instead of the first scene
  std::optional<int> level; // --level
  std::string mode;         // --mode easy|pro
  std::string script;       // --script FILE
  std::string screenshot;   // --screenshot FILE (after the run)
  float dt = 1.0f / 60;     // fixed frame time of headless runs
  bool fixed_dt = false;    // --dt given: windowed runs use it too
  uint64_t seed = 1;
  std::string data_dir;     // --data-dir; empty means the default folder
  bool temp_data = false;   // --temp-data: a fresh folder, removed at exit
  std::string content_dir;  // --content
  int frames = -1;          // --frames N: stop after N frames
};

/// Installs an engine module's systems into a new world (physics, audio, UI, renderer, ...).
/// Installers run in `order`; each decides from the options what to install (headless or not).
using Installer = std::function<void(engine::World&, const RunOptions&)>;
void register_installer(int order, Installer installer);
/// Runs every installer in order.
void install_systems(engine::World& world, const RunOptions& options);

/// Writes a PNG of the current frame; the renderer's module provides it. False (and logged)
/// when no renderer is installed or the file cannot be written.
using ScreenshotWriter = std::function<bool(engine::World&, const std::string& file)>;
void set_screenshot_writer(ScreenshotWriter writer);
bool write_screenshot(engine::World& world, const std::string& file);

/// The data folder a run uses: --data-dir, a fresh temporary folder (--temp-data), or the
/// player's default folder.
std::string resolve_data_dir(const RunOptions& options);
/// Opens the preference store in `data_dir`.
std::unique_ptr<engine::Prefs> open_store(const std::string& data_dir);

/// A running game: the world with its store and systems, made from the options.
class Game {
 public:
  explicit Game(const RunOptions& options);
  ~Game();
  engine::World& world() { return *world_; }
  const RunOptions& options() const { return options_; }
  /// Loads the first scene of the build list, or `--scene` as the menus would have left it.
  bool start();
  /// Loads the first scene of the build list now.
  bool start_first_scene();
  /// Loads a scene by name now, as the menus would have left it for `level` and `mode`, and
  /// stops before its first frame: creation hooks have run, start hooks have not. A name
  /// ending in ".json" that is not in the build list is a scene file (relative to the content
  /// folder, or absolute): it joins this run's build list under that name first.
  bool enter_scene(const std::string& name, std::optional<int> level, const std::string& mode);
  /// One frame of `dt` seconds (real time in windowed runs).
  void frame(float dt);
  /// A fresh process state on the same data folder, as if the game were quit and started again.
  void restart();
  /// True once the game asked to quit.
  bool quit_requested() const;

 private:
  void make_world();
  bool add_scene_file(const std::string& file);
  RunOptions options_;
  std::string data_dir_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace app
