// The house as Morwick walks it: the navigation mesh of the gameplay scene reaches from the
// ground floor down the cellar stairs into each cellar room and back, and her basement round
// runs clear of the walls and furniture.
#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/nav/waypoint_path.h"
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

struct Gameplay {
  Gameplay() : game(options()) { EXPECT_TRUE(game.enter_scene("gamePlay", 1, "")); }
  static app::RunOptions options() {
    app::RunOptions o;
    o.headless = true;
    o.nosound = true;
    o.temp_data = true;
    o.content_dir = testing_support::content_dir();
    return o;
  }
  app::Game game;
};

TEST(House, MorwickCanWalkFromTheHallDownToEveryCellarRoomAndBack) {
  Gameplay g;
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

// Her basement round goes from waypoint to waypoint in straight lines: each leg must be one
// she could walk, clear of walls and furniture (the mesh's own way between its ends is straight).
TEST(House, EveryLegOfTheBasementRoundIsClearOfWallsAndFurniture) {
  Gameplay g;
  const NavigationSystem* nav = navigation();
  ASSERT_NE(nav, nullptr);
  const Object* route = g.game.world().find("MorwickPaths/BasementPath");
  ASSERT_NE(route, nullptr);
  const Path* path = route->get_component<Path>();
  ASSERT_NE(path, nullptr);
  const std::vector<Vec3> points = path->waypoints();
  ASSERT_GT(points.size(), 10u);
  float lowest = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3 a = points[i], b = points[(i + 1) % points.size()];
    lowest = std::min(lowest, a.y);
    SCOPED_TRACE("from P" + std::to_string(i));
    std::vector<Vec3> corners;
    ASSERT_STREQ(nav_status_text(nav->find_path(a, b, corners)), nav_status_text(NavStatus::Ok));
    float walked = 0;
    for (size_t c = 0; c + 1 < corners.size(); ++c)
      walked += glm::length(Vec2(corners[c + 1].x - corners[c].x, corners[c + 1].z - corners[c].z));
    EXPECT_NEAR(walked, glm::length(Vec2(b.x - a.x, b.z - a.z)), 0.05f) << "the way round is longer: something is in the way";
  }
  EXPECT_NEAR(lowest, -2.6f, 1e-3f) << "it goes down to the cellar";
}
