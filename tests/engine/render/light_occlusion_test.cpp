// Lamps that stop at walls: a lamp kept where a wall hides it costs time and lights the wrong
// room; a lamp dropped where it does reach shows as a dark patch with a hard edge. Both sides
// are checked on a small house: a lamp in a room, a wall with a doorway, the hall beyond.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/light_occlusion.h"

using namespace engine;

namespace {
WorldBox room_box(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
LightItem lamp(Vec3 at) { return {LightType::Point, at, {0, -1, 0}, {1, 1, 1}, 8, 0, 0}; }
DrawItem draw_of(const WorldBox& b, float alpha = 1) {
  Mat4 m = glm::translate(Mat4(1), b.centre);
  m = glm::scale(m, b.half * 2.0f);
  Material mat;
  mat.color.a = alpha;
  return {MeshShape::Box, m, mat};
}

// The room is x < 0, the hall x > 0; the wall between stands at x = 0, 2.5 m high, from
// z = -4 to 4, and the floor runs under both. `doorway` leaves z in [-0.5, 0.5] open below 2 m.
struct House {
  WorldBox floor = room_box({-5, -0.1f, -4}, {5, 0, 4});
  std::vector<WorldBox> walls;
  explicit House(bool doorway) {
    walls.push_back(floor);
    if (doorway) {
      walls.push_back(room_box({-0.1f, 0, -4}, {0.1f, 2.5f, -0.5f}));
      walls.push_back(room_box({-0.1f, 0, 0.5f}, {0.1f, 2.5f, 4}));
      walls.push_back(room_box({-0.1f, 2, -0.5f}, {0.1f, 2.5f, 0.5f}));  // over the door
    } else {
      walls.push_back(room_box({-0.1f, 0, -4}, {0.1f, 2.5f, 4}));
    }
  }
};
// A piece of the hall's floor by the wall, opposite the doorway, and one far down the hall.
const WorldBox kHallFloorByDoor = room_box({0.1f, -0.1f, -1.5f}, {3, 0, 1.5f});
const WorldBox kHallFloorAside = room_box({0.1f, -0.1f, 2}, {3, 0, 4});
const Vec3 kRoomLamp{-2, 2.2f, 0};
}  // namespace

TEST(LightOcclusion, AWallStopsALampAndADoorwayLetsItThrough) {
  const House closed(false), open(true);
  struct Case {
    const char* what;
    const House& house;
    LightItem light;
    WorldBox target;
    bool blocked;
    bool on_the_wall = false;  ///< the target is a piece of the wall itself
    bool shaded = false;       ///< the lamp hangs in a shade
  };
  const Case cases[] = {
      {"the hall's floor behind a whole wall", closed, lamp(kRoomLamp), kHallFloorByDoor, true},
      {"the hall's floor seen through the doorway", open, lamp(kRoomLamp), kHallFloorByDoor, false},
      // The doorway's light falls on the floor straight ahead of it, not along the wall.
      {"the hall's floor beside the doorway, out of its line", open, lamp(kRoomLamp), kHallFloorAside, true},
      {"the room's own floor", closed, lamp(kRoomLamp), room_box({-3, -0.1f, -1}, {-1, 0, 1}), false},
      {"the wall's face toward the lamp", closed, lamp(kRoomLamp), room_box({-0.1f, 0, -1}, {0.1f, 2.5f, 1}), false, true},
      {"a lamp inside its own shade", closed, lamp(kRoomLamp), room_box({-3, -0.1f, -1}, {-1, 0, 1}), false, false, true},
      {"the torch (a spot) is never held back", closed,
       {LightType::Spot, kRoomLamp, {1, 0, 0}, {1, 1, 1}, 8, 0.9f, 0.95f}, kHallFloorByDoor, false},
  };
  for (const Case& c : cases) {
    std::vector<WorldBox> walls = c.house.walls;
    if (c.shaded) walls.push_back(room_box({-2.2f, 2, -0.2f}, {-1.8f, 2.4f, 0.2f}));
    const WorldBox* self = c.on_the_wall ? &c.house.walls[1] : &c.house.floor;
    EXPECT_EQ(light_blocked(c.light, c.target, self, walls), c.blocked) << c.what;
  }
}

TEST(LightOcclusion, ThePiecesOfAFloorUnderTwoRoomsKeepTheLampOnlyOnItsSide) {
  const House house(false);
  const std::vector<LightItem> lights{lamp(kRoomLamp)};
  std::vector<LitPiece> pieces;
  light_pieces(house.floor, lights, 3, pieces,
               [&](size_t i, const WorldBox& piece) { return light_blocked(lights[i], piece, &house.floor, house.walls); });
  ASSERT_GT(pieces.size(), 1u);
  for (const LitPiece& p : pieces) {
    const bool room_side = p.bounds.x < -0.1f;  // starts left of the wall
    const bool hall_only = p.bounds.x >= 0;
    if (hall_only) {
      EXPECT_EQ(p.lights, 0u) << "a piece from x = " << p.bounds.x;
    } else if (room_side && p.bounds.y <= 0.1f) {
      EXPECT_EQ(p.lights, 1u) << "a piece to x = " << p.bounds.y;
    }
  }
}

TEST(LightOcclusion, OnlyStillWallsAndStillLampsCount) {
  // Frame after frame: a lamp behind a wall, and a door that swings in the doorway for a while.
  const House house(true);
  const WorldBox hall_floor = kHallFloorByDoor;
  RenderFrame frame;
  frame.lights = {lamp(kRoomLamp)};
  for (size_t i = 1; i < house.walls.size(); ++i) frame.draws.push_back(draw_of(house.walls[i]));
  const WorldBox shut = room_box({-0.1f, 0, -0.5f}, {0.1f, 2, 0.5f});
  frame.draws.push_back(draw_of(shut));
  LightOcclusion occlusion;
  occlusion.begin_frame(frame);
  EXPECT_TRUE(occlusion.blocked(0, hall_floor, house.floor)) << "the shut door stops the lamp from the first frame";
  // The door swings open over frames: while it moves it stops nothing.
  frame.draws.back() = draw_of(room_box({-0.1f, 0, -0.5f}, {0.5f, 2, 0.4f}));
  occlusion.begin_frame(frame);
  EXPECT_FALSE(occlusion.blocked(0, hall_floor, house.floor));
  frame.draws.back() = draw_of(room_box({-0.1f, 0, 0.4f}, {0.9f, 2, 0.5f}));  // open, along the wall
  occlusion.begin_frame(frame);
  occlusion.begin_frame(frame);
  EXPECT_FALSE(occlusion.blocked(0, hall_floor, house.floor)) << "the open door lets the lamp through";
  // A glass pane in the doorway lets light through too.
  frame.draws.push_back(draw_of(shut, 0.3f));
  occlusion.begin_frame(frame);
  occlusion.begin_frame(frame);
  EXPECT_FALSE(occlusion.blocked(0, hall_floor, house.floor));
  // Shut again and still: the lamp is stopped once more.
  frame.draws.back() = draw_of(shut);
  occlusion.begin_frame(frame);
  occlusion.begin_frame(frame);
  EXPECT_TRUE(occlusion.blocked(0, hall_floor, house.floor));
  // A lamp carried about is never stopped, however the walls stand.
  frame.lights[0].position.z += 0.05f;
  occlusion.begin_frame(frame);
  EXPECT_FALSE(occlusion.blocked(0, hall_floor, house.floor));
  occlusion.begin_frame(frame);
  EXPECT_TRUE(occlusion.blocked(0, hall_floor, house.floor)) << "set down, it is stopped again";
}
