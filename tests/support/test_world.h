#pragma once
/// Test fixtures: a world with an in-memory store and the repository's content folder, and a
/// temporary folder that is removed afterwards.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/memory_prefs.h"

namespace testing_support {

/// A world ready for tests: content from the source tree, the real build list, an in-memory
/// preference store, and an empty scene made in code.
class TestWorld {
 public:
  explicit TestWorld(bool load_build = true);
  engine::World& world() { return *world_; }
  engine::MemoryPrefs& prefs() { return prefs_; }
  /// Runs `n` frames of `dt` seconds.
  void frames(int n, float dt = 1.0f / 60);
  /// Runs frames of `dt` until at least `seconds` of game time have passed (or 100000 frames).
  void run_for(double seconds, float dt = 1.0f / 60);

 private:
  engine::MemoryPrefs prefs_;
  std::unique_ptr<engine::World> world_;
};

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

/// The repository folder (config/, scenes/, assets/).
std::string content_dir();

/// Keeps the build list's names and indices but loads tests/support/stand_in_scene.json (one
/// object, "StandIn") for every entry: scene loads without any of the game's scenes and their
/// services.
void use_stand_in_scenes(engine::World& world);

/// The log lines since `engine::log_count()` returned `since`, one "level: text" a line.
std::string log_text_since(size_t since);

}  // namespace testing_support
