// F5 in a window: the active scene is read again from its file; the store and the persistent
// objects stay.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "app/scene_reload.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TempDir;

// Drives a headless game frame by frame while its scene file is rewritten underneath it. The edit
// alone must change nothing; only the frame after a queued F5 brings the new contents in. An
// object marked to outlive loads and a value in the preference store are set before the reload and
// looked up after it.
TEST(SceneReloadKey, F5ReadsTheActiveSceneAgainAndKeepsTheStore) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "config");
  std::filesystem::create_directories(dir.path() / "scenes");
  auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; };
  write("config/build.json", R"({"scenes": [{"name": "Hall", "file": "scenes/hall.json"}]})");
  write("scenes/hall.json", R"({"objects": [{"name": "Lamp", "position": [0, 1, 0]}]})");
  app::RunOptions o;
  o.headless = true;
  o.content_dir = dir.path().string();
  o.data_dir = (dir.path() / "data").string();
  app::Game game(o);
  World& w = game.world();
  // Placed one past kInput; the test allows a single frame between the queued key and the reread
  // scene.
  w.add_system(std::make_unique<app::SceneReloadKey>(), system_order::kInput + 1);
  ASSERT_TRUE(game.start());
  Object& kept = w.create_object("Music");
  kept.keep_across_loads();
  w.prefs_store()->set_int("level", 4);
  game.frame(1.0f / 60);

  // Both a moved object and an added one, so the reload has to show new values as well as new
  // names.
  write("scenes/hall.json", R"({"objects": [{"name": "Lamp", "position": [0, 2, 0]}, {"name": "Rug"}]})");
  game.frame(1.0f / 60);
  EXPECT_EQ(w.find("Rug"), nullptr) << "nothing happens without the key";
  w.find_system<InputSystem>()->queue_key(Key::F5, true);
  game.frame(1.0f / 60);
  ASSERT_NE(w.find("Rug"), nullptr) << "the edited file was read";
  EXPECT_FLOAT_EQ(w.find("Lamp")->transform().position().y, 2);
  // Compares addresses: a new object that merely had the same name would fail.
  EXPECT_EQ(w.find("Music"), &kept);
  EXPECT_EQ(w.prefs_store()->get_int("level", 0), 4);
}
