// Draws hidden behind walls: a draw wrongly left out is a hole in the picture (a chair that
// vanishes in a doorway); one wrongly kept only costs time. Both sides are checked on a small
// house seen from the hall: a wall ahead with or without a doorway, the room beyond it, the
// floor under everything.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/wall_culling.h"

using namespace engine;

namespace {
DrawItem block(Vec3 lo, Vec3 hi, float alpha = 1, float turn_degrees = 0) {
  Mat4 m = glm::translate(Mat4(1), (lo + hi) * 0.5f);
  m = glm::rotate(m, glm::radians(turn_degrees), Vec3(0, 1, 0));
  m = glm::scale(m, hi - lo);
  Material mat;
  mat.color.a = alpha;
  return {MeshShape::Box, m, mat};
}

// The eye stands in the hall at 1.6 m looking north (+z); the wall ahead stands at z = 5, 3 m
// high and 10 m wide; `doorway` leaves x in [-0.5, 0.5] open below 2 m.
constexpr Vec3 kHallEye{0, 1.6f, 0};
struct Hallway {
  std::vector<DrawItem> draws;
  explicit Hallway(bool doorway) {
    draws.push_back(block({-5, -0.2f, -2}, {5, 0, 12}));  // the floor
    if (doorway) {
      draws.push_back(block({-5, 0, 4.9f}, {-0.5f, 3, 5.1f}));
      draws.push_back(block({0.5f, 0, 4.9f}, {5, 3, 5.1f}));
      draws.push_back(block({-0.5f, 2, 4.9f}, {0.5f, 3, 5.1f}));  // over the door
    } else {
      draws.push_back(block({-5, 0, 4.9f}, {5, 3, 5.1f}));
    }
  }
};
Mat4 hall_view() {
  return glm::perspective(glm::radians(70.0f), 16.0f / 9.0f, 0.05f, 100.0f) * glm::lookAt(kHallEye, kHallEye + Vec3(0, 0, 1), Vec3(0, 1, 0));
}
// What is drawn of `house` with `extra` added last (its index is the house's size).
bool kept(const Hallway& house, const DrawItem& extra) {
  std::vector<DrawItem> draws = house.draws;
  draws.push_back(extra);
  std::vector<uint32_t> visible;
  for (uint32_t i = 0; i < draws.size(); ++i) visible.push_back(i);
  WallCulling::cull(draws, hall_view(), kHallEye, visible);
  // The walls themselves always stay.
  for (uint32_t i = 0; i + 1 < draws.size(); ++i)
    EXPECT_NE(std::find(visible.begin(), visible.end(), i), visible.end()) << "wall " << i;
  return std::find(visible.begin(), visible.end(), static_cast<uint32_t>(draws.size() - 1)) != visible.end();
}
}  // namespace

TEST(WallCulling, ARoomBehindAShutWallIsNotDrawnAndOneSeenThroughADoorwayIs) {
  const Hallway shut(false), open(true);
  const DrawItem chair_ahead = block({-0.25f, 0, 8}, {0.25f, 0.9f, 8.5f});
  const DrawItem chair_aside = block({3, 0, 8}, {3.5f, 0.9f, 8.5f});
  struct Case {
    const char* what;
    const Hallway& house;
    DrawItem draw;
    bool drawn;
  };
  const Case cases[] = {
      {"a chair behind the shut wall", shut, chair_ahead, false},
      {"a chair seen through the doorway", open, chair_ahead, true},
      {"a chair behind the wall beside the doorway, out of its line", open, chair_aside, false},
      // Seen past the doorway's side as a sliver a pixel or two wide, far less than a cell.
      {"a lamp whose edge alone shows past the doorway's side", open, block({0.775f, 0.5f, 8}, {2, 1, 8.1f}), true},
      {"a chair in the hall, before the wall", shut, block({1, 0, 3}, {1.5f, 0.9f, 3.5f}), true},
      {"a box under the floor (the cellar)", open, block({-1, -3, 6}, {1, -1, 8}), false},
      {"a box about the eye, reaching behind it", shut, block({-1, 0, -1}, {1, 2, 9}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(kept(c.house, c.draw), c.drawn) << c.what;

  Hallway flat(false);
  flat.draws[1] = block({-5, 0, 5}, {5, 3, 5});
  EXPECT_TRUE(kept(flat, chair_ahead)) << "a wall of no thickness is left alone (it has no inside)";

  Hallway glass(false);
  glass.draws[1].material.color.a = 0.5f;
  EXPECT_TRUE(kept(glass, chair_ahead)) << "a chair behind a pane of glass as large as the wall";
}

TEST(WallCulling, ATurnedWallHidesOnlyWhatIsBehindItself) {
  // A wall turned 45° across the view: its box along the world's axes would cover far more.
  Hallway house(true);
  house.draws.resize(1);  // the floor alone
  house.draws.push_back(block({-1.5f, 0, 4.9f}, {1.5f, 3, 5.1f}, 1, 45));
  EXPECT_FALSE(kept(house, block({-0.2f, 0.5f, 8}, {0.2f, 1, 8.4f}))) << "straight behind it";
  EXPECT_TRUE(kept(house, block({-2.2f, 0.5f, 8}, {-1.6f, 1, 8.4f}))) << "past its end, behind the box about it";
}

TEST(WallCulling, OnlyLargeOpaqueBoxesHide) {
  EXPECT_TRUE(hides_others(block({0, 0, 0}, {4, 3, 0.2f})));
  EXPECT_FALSE(hides_others(block({0, 0, 0}, {4, 0.3f, 0.2f}))) << "a beam, large on one axis";
  EXPECT_FALSE(hides_others(block({0, 0, 0}, {4, 3, 0.2f}, 0.5f))) << "glass";
  DrawItem ball = block({0, 0, 0}, {2, 2, 2});
  ball.mesh = MeshShape::Sphere;
  EXPECT_FALSE(hides_others(ball)) << "a sphere leaves its corners open";
}
