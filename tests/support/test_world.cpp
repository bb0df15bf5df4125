/*
 * Sets up what tests run in: a world on the repository's content with preferences kept in memory,
 * helpers that step it by frames or by game time, and a scratch folder deleted with its object.
 */
#include "tests/support/test_world.h"

#include <random>

#include "engine/core/log.h"

namespace testing_support {

std::string content_dir() { return MORWICK_CONTENT_DIR; }

void use_stand_in_scenes(engine::World& world) {
  engine::BuildConfig build = world.build();
  for (engine::BuildScene& scene : build.scenes) scene.file = "tests/support/stand_in_scene.json";
  world.set_build_config(build);
}

std::string log_text_since(size_t since) {
  std::string all;
  for (const auto& line : engine::log_lines_since(since))
    all += std::string(engine::log_level_name(line.level)) + ": " + line.text + "\n";
  return all;
}

TestWorld::TestWorld(bool load_build) {
  engine::WorldDef def;
  def.content_dir = content_dir();
  world_ = std::make_unique<engine::World>(def);
  world_->set_prefs(&prefs_);
  if (load_build) world_->load_build_config();
}

void TestWorld::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world_->frame(dt);
}

void TestWorld::run_for(double seconds, float dt) {
  const double end = world_->clock().time + seconds;
  // The small margin keeps rounding in the summed clock from costing an extra frame. The frame cap
  // ends the loop when game time stands still.
  for (int i = 0; i < 100000 && world_->clock().time < end - 1e-9; ++i) world_->frame(dt);
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("morwick-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
