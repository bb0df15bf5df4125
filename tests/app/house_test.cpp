// The house as Morwick walks it: the navigation mesh of the gameplay scene reaches from the
// ground floor down the cellar stairs into each cellar room and back, over the stairs.
#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/nav/navigation.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

struct Place {
  const char* name;
  Vec3 at;
};

// Standing places on both floors: the hallway, the kitchen, the boiler room at the foot of the
// stairs, the store cellar beside the cot and the coal cellar.
const Place kHall{"hall", {0, 0, -3}};
const Place kCellar[] = {
    {"kitchen", {5.6f, 0, -4.5f}},
    {"boiler room", {4.0f, -2.6f, -12.5f}},
    {"store cellar", {-1.5f, -2.6f, -13.5f}},
    {"coal cellar", {6.2f, -2.6f, -17.4f}},
};

}  // namespace

TEST(House, MorwickCanWalkFromTheHallDownToEveryCellarRoomAndBack) {
  app::RunOptions o;
  o.headless = true;
  o.nosound = true;
  o.temp_data = true;
  o.content_dir = testing_support::content_dir();
  app::Game game(o);
  ASSERT_TRUE(game.enter_scene("gamePlay", 1, ""));
  const NavigationSystem* nav = navigation();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->has_mesh());

  for (const Place& p : kCellar) {
    SCOPED_TRACE(p.name);
    for (auto [from, to] : {std::pair{kHall.at, p.at}, std::pair{p.at, kHall.at}}) {
      std::vector<Vec3> corners;
      ASSERT_STREQ(nav_status_text(nav->find_path(from, to, corners)), nav_status_text(NavStatus::Ok))
          << "a complete path, not a partial one";
      ASSERT_GE(corners.size(), 2u);
      EXPECT_LT(glm::length(corners.back() - to), 0.2f) << "it ends where it was asked to";
      // Between the floors the way goes by the stairs, through the kitchen's south door.
      if (from.y != to.y) {
        bool by_the_door = false;
        for (size_t i = 0; i + 1 < corners.size(); ++i) {
          const Vec3 a = corners[i], b = corners[i + 1];
          if ((a.z + 6) * (b.z + 6) > 0) continue;  // this leg does not cross the south wall
          const float t = (-6 - a.z) / (b.z - a.z);
          const float x = a.x + (b.x - a.x) * t;
          by_the_door = by_the_door || (x > 4.95f && x < 6.25f);
        }
        EXPECT_TRUE(by_the_door);
      }
    }
  }
}
