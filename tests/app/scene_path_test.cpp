// A scene given by its file path (the samples) joins the run's build list; a path that names no
// file is refused with the place it looked.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "engine/core/log.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TempDir;

// Runs a headless game over a temporary content folder whose build list holds one scene, then asks
// for two scenes by path. The first file exists but is not listed, and it becomes active with its
// path as its name. The second names no file, so the call returns false, logs the reason and
// leaves the first scene active.
TEST(ScenePath, AFileOutsideTheBuildListJoinsItForTheRun) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "config");
  std::filesystem::create_directories(dir.path() / "samples");
  // Hall is only listed, never entered, so its file is not written.
  std::ofstream(dir.path() / "config/build.json") << R"({"scenes": [{"name": "Hall", "file": "hall.json"}]})";
  std::ofstream(dir.path() / "samples/yard.json") << R"({"objects": [{"name": "Well"}]})";
  app::RunOptions o;
  o.headless = true;
  o.content_dir = dir.path().string();
  o.data_dir = (dir.path() / "data").string();
  app::Game game(o);

  ASSERT_TRUE(game.enter_scene("samples/yard.json", std::nullopt, ""));
  EXPECT_EQ(game.world().scenes().active_name(), "samples/yard.json");
  EXPECT_NE(game.world().find("Well"), nullptr);
  EXPECT_EQ(game.world().scenes().index_of("Hall"), 0) << "the build's own scenes stay where they were";

  // The mark keeps earlier log lines out, so lines[0] is the first one logged by the refused call.
  const size_t mark = log_count();
  EXPECT_FALSE(game.enter_scene("samples/nowhere.json", std::nullopt, ""));
  const auto lines = log_lines_since(mark);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].text.find("there is no scene file 'samples/nowhere.json'"), std::string::npos) << lines[0].text;
  EXPECT_EQ(game.world().scenes().active_name(), "samples/yard.json");
}
