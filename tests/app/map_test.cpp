// The plan drawer: the spawn marker lands where the scene puts the player, facing the way the
// player faces, and bad arguments are refused with a message.
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "app/map.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::Picture;
using testing_support::TempDir;

app::RunOptions content() {
  app::RunOptions o;
  o.content_dir = testing_support::content_dir();
  return o;
}

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  double cx = 0, cy = 0;
  int n = 0;
};

bool is(const Picture& p, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
  return px[0] == r && px[1] == g && px[2] == b;
}

// The pixels of one colour left of the legend (which shows every colour once more).
Box find(const Picture& p, uint8_t r, uint8_t g, uint8_t b) {
  Box box;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width * 3 / 4; ++x) {
      if (!is(p, x, y, r, g, b)) continue;
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      box.cx += x, box.cy += y, ++box.n;
    }
  if (box.n) box.cx /= box.n, box.cy /= box.n;
  return box;
}

// An 800 × 800 plan of one of the fixtures, into `dir`.
app::MapOptions fixture_plan(TempDir& dir, const std::string& fixture) {
  app::MapOptions map;
  map.scene = "tests/app/fixtures/" + fixture + ".json";
  map.out = dir.file(fixture + ".png");
  map.size = 800;
  return map;
}

TEST(Map, SpawnMarkerStandsWhereThePlayerStartsAndPointsTheWayTheyFace) {
  TempDir dir;
  const app::MapOptions map = fixture_plan(dir, "map_room");
  ASSERT_EQ(app::run_map(content(), map), 0);
  Picture p;
  ASSERT_TRUE(p.load(map.out));
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 800);

  // The room is 10 m square from (-5, -5) to (5, 5); the player stands at x 3, z -3: 80% of the
  // way east, and (north up) 80% of the way down.
  const Box floor = find(p, 232, 226, 212);
  const Box spawn = find(p, 0, 110, 255);
  ASSERT_GT(floor.n, 1000);
  ASSERT_GT(spawn.n, 50);
  // The disc's centre is under its topmost row; the facing arrow sticks out of its side.
  double centre = 0;
  int top = 0;
  for (int x = spawn.x0; x <= spawn.x1; ++x)
    if (is(p, x, spawn.y0, 0, 110, 255)) centre += x, ++top;
  ASSERT_GT(top, 0);
  centre /= top;
  const double fx = (centre - floor.x0) / double(floor.x1 - floor.x0);
  const double fy = (spawn.cy - floor.y0) / double(floor.y1 - floor.y0);
  EXPECT_NEAR(fx, 0.8, 0.04);
  EXPECT_NEAR(fy, 0.8, 0.04);
  // Facing east: the arrow reaches far right of the disc and not left, up or down.
  EXPECT_GT(spawn.x1 - centre, 2 * (centre - spawn.x0));
  EXPECT_LT(spawn.y1 - spawn.y0, 30);
}

// Rows of the plan (left of the legend) holding a colour, as runs of consecutive rows.
std::vector<std::pair<int, int>> row_runs(const Picture& p, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < p.height; ++y) {
    bool found = false;
    for (int x = 0; x < p.width * 3 / 4 && !found; ++x) found = is(p, x, y, r, g, b);
    if (!found) continue;
    if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
    else runs.push_back({y, y});
  }
  return runs;
}

TEST(Map, ACellarIsDrawnUnderTheGroundFloorWithTheStairsOnBothAndEachThingSaysItsFloor) {
  TempDir dir;
  app::MapOptions map = fixture_plan(dir, "map_cellar");
  map.list = true;
  testing::internal::CaptureStdout();
  ASSERT_EQ(app::run_map(content(), map), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"floor ground floor at 0.00 m", "floor basement at -2.60 m",
                           "item WoodPlank at 1.00 -9.00 (basement)", "spawn Player at 0.00 2.00 heading 0 (ground floor)",
                           "(ground floor) down to 0.00 -6."})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;

  Picture p;
  ASSERT_TRUE(p.load(map.out));
  // Two plans, one under the other: the ground floor's floor above, the cellar's below, and the
  // stairs on each.
  const auto floors = row_runs(p, 232, 226, 212);
  ASSERT_EQ(floors.size(), 2u);
  EXPECT_GT(floors[0].second - floors[0].first, floors[1].second - floors[1].first) << "the larger floor on top";
  const auto stairs = row_runs(p, 205, 190, 160);
  ASSERT_GE(stairs.size(), 2u);
  EXPECT_LT(stairs.front().first, floors[0].second) << "the stairs go down from the ground floor's plan";
  EXPECT_GT(stairs.back().second, floors[1].first - 60) << "and come up into the cellar's";
  EXPECT_EQ(find(p, 168, 122, 80).n, 0) << "the ceiling under the ground floor is drawn on neither";
  // The plank (a grey triangle: no key's colour) is drawn on the cellar's plan only.
  const Box plank = find(p, 110, 110, 110);
  ASSERT_GT(plank.n, 0);
  EXPECT_GT(plank.y0, floors[0].second);
}

TEST(Map, GameplayLevelsDrawAndBadArgumentsAreRefused) {
  TempDir dir;
  struct Case {
    const char* scene;
    int level;
    std::string out;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"gamePlay", 10, dir.file("ten.png"), 0, ""},
      {"NoSuchScene", 1, dir.file("a.png"), 2, "there is no scene 'NoSuchScene'"},
      {"gamePlay", 0, dir.file("b.png"), 2, "level 0 is out of range: the scene 'gamePlay' has levels 1 to 10"},
      {"gamePlay", 11, dir.file("c.png"), 2, "level 11 is out of range"},
      {"tests/app/fixtures/map_room.json", 2, dir.file("d.png"), 2, "has no levels"},
      {"gamePlay", 1, "/proc/no/such/place.png", 1, "cannot write /proc/no/such/place.png"},
      {"gamePlay", 1, "", 2, "give the PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level) + " " + c.out);
    app::MapOptions map;
    map.scene = c.scene;
    map.level = c.level;
    map.out = c.out;
    testing::internal::CaptureStderr();
    const int code = app::run_map(content(), map);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(std::filesystem::exists(c.out), c.code == 0);
  }
}

}  // namespace
