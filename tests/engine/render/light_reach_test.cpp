// Which lights shade a surface: a light left out shows as a dark patch or a seam, so every
// case here is about never dropping a light that reaches, while dropping those that cannot.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/light_reach.h"

using namespace engine;

namespace {
DrawItem box(Vec3 at, Vec3 size, float turn_degrees = 0) {
  Mat4 m = glm::translate(Mat4(1), at);
  m = glm::rotate(m, glm::radians(turn_degrees), Vec3(0, 1, 0));
  m = glm::scale(m, size);
  return {MeshShape::Box, m, Material{}};
}
LightItem point(Vec3 at, float range) { return {LightType::Point, at, {0, -1, 0}, {1, 1, 1}, range, 0, 0}; }
LightItem spot(Vec3 at, Vec3 dir, float half_angle_degrees, float range) {
  const float c = std::cos(glm::radians(half_angle_degrees));
  return {LightType::Spot, at, glm::normalize(dir), {1, 1, 1}, range, c, c};
}
}  // namespace

TEST(LightReach, TurnedBoxCoversItsTurnedExtent) {
  const WorldBox b = world_box(box({1, 2, 3}, {4, 1, 0.5f}, 90));
  EXPECT_NEAR(b.half.x, 0.25f, 1e-5f);
  EXPECT_NEAR(b.half.z, 2.0f, 1e-5f);
  EXPECT_EQ(b.centre, Vec3(1, 2, 3));
}

TEST(LightReach, RangeAndConeDecide) {
  // A wall 16 m long and 3 m high along x, centred on the origin.
  const WorldBox wall = world_box(box({0, 1.5f, 0}, {16, 3, 0.2f}));
  struct Case {
    const char* what;
    LightItem light;
    bool reaches;
  };
  const Case cases[] = {
      {"a lamp beside the wall's far end", point({7.5f, 2.5f, 1}, 2), true},
      // Within range of the wall's bounding sphere (radius 8.1) but 3 m from its face.
      {"a lamp past its range of the face", point({0, 1.5f, 3.1f}, 3), false},
      {"a lamp just within range of the face", point({0, 1.5f, 3.0f}, 3), true},
      {"the moon", {LightType::Directional, {0, 50, 0}, {0, -1, 0}, {1, 1, 1}, 1, 0, 0}, true},
      {"a torch turned away from the wall", spot({0, 1.5f, 2}, {0, 0, 1}, 22, 14), false},
      {"a torch shone at the wall", spot({0, 1.5f, 2}, {0, 0, -1}, 22, 14), true},
      {"a torch along the wall, its cone's edge grazing it", spot({-10, 1.5f, 1.5f}, {1, 0, 0}, 22, 14), true},
  };
  for (const Case& c : cases) EXPECT_EQ(light_reaches(c.light, wall), c.reaches) << c.what;
  // A piece of wall 3 m wide and a narrow beam that passes it by.
  const WorldBox piece = world_box(box({0, 1.5f, 0}, {3, 3, 0.2f}));
  EXPECT_FALSE(light_reaches(spot({-10, 1.5f, 6}, {1, 0, 0}, 10, 14), piece));
  EXPECT_TRUE(light_reaches(spot({-10, 1.5f, 6}, {1, 0, -0.6f}, 10, 14), piece));
}

TEST(LightReach, PiecesOfAFloorKeepEveryLightWhereItReaches) {
  // A floor of 16 × 12 m with lamps of 5.5 m in four rooms and a torch.
  const WorldBox floor = world_box(box({0, -0.1f, 0}, {16.4f, 0.2f, 12.4f}));
  const std::vector<LightItem> lights = {point({-4.8f, 2.7f, -3}, 5.5f), point({4.8f, 2.7f, -3}, 5.5f),
                                         point({-4.8f, 2.7f, 3}, 5.5f), point({4.8f, 2.7f, 3}, 5.5f),
                                         spot({0, 1.6f, -4}, {0, -0.3f, 1}, 20, 10)};
  std::vector<LitPiece> pieces;
  light_pieces(floor, lights, 3, pieces);
  ASSERT_GT(pieces.size(), 4u);
  size_t shaded = 0;
  for (const LitPiece& p : pieces) shaded += static_cast<size_t>(std::popcount(p.lights));
  EXPECT_LT(shaded, pieces.size() * lights.size() / 2) << "most pieces are lit by few of the lights";

  // Every point of the floor lies in exactly one piece, and that piece holds every light
  // whose range or cone reaches the point.
  for (float x = -8.15f; x <= 8.15f; x += 0.37f)
    for (float z = -6.15f; z <= 6.15f; z += 0.41f) {
      const LitPiece* found = nullptr;
      int holders = 0;
      for (const LitPiece& p : pieces)
        if (x >= p.bounds.x && x <= p.bounds.y && z >= p.bounds.z && z <= p.bounds.w) {
          found = &p;
          ++holders;
        }
      ASSERT_EQ(holders, 1) << "at " << x << ", " << z;
      const WorldBox spot_of_floor{{x, 0, z}, {0, 0, 0}};
      for (size_t i = 0; i < lights.size(); ++i) {
        if (light_reaches(lights[i], spot_of_floor)) {
          EXPECT_TRUE(found->lights & (1u << i)) << "light " << i << " is lost at " << x << ", " << z;
        }
      }
    }
}

TEST(LightReach, SmallSurfaceOrNoCellIsOneWholePiece) {
  const std::vector<LightItem> lights = {point({0, 2, 0}, 5), point({30, 2, 0}, 5)};
  std::vector<LitPiece> pieces;
  for (const auto& [size, cell] : {std::pair{Vec3(1, 1, 1), 3.0f}, std::pair{Vec3(20, 1, 20), 0.0f}}) {
    light_pieces(world_box(box({0, 0.5f, 0}, size)), lights, cell, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].bounds.x, -LitPiece::kUnbounded);
    EXPECT_EQ(pieces[0].bounds.w, LitPiece::kUnbounded);
    EXPECT_EQ(pieces[0].lights, 1u) << "the far lamp is left out, the near one kept";
  }
}

TEST(LightReach, EachFaceOfAWallTakesTheLampOnItsSide) {
  // A wall along z at x = 0 between two rooms, each with its lamp; the eye stands in the east
  // room looking at it, so only the east face and the faces at its ends can be seen.
  const DrawItem wall = box({0, 1.5f, 0}, {0.2f, 3, 4});
  const std::vector<LightItem> lights = {point({-3, 2.5f, 0}, 6), point({3, 2.5f, 0}, 6)};
  std::vector<FaceRun> runs;
  lit_faces(wall, 0b11, lights, {3, 1.6f, 1}, runs);
  // From there only the east face shows (the eye is below the top, inside the ends' planes).
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].index_count, 6u);
  const MeshData& mesh = mesh_of(MeshShape::Box);
  const auto east = std::find_if(mesh.faces.begin(), mesh.faces.end(), [](const MeshFace& f) { return f.normal.x > 0.5f; });
  ASSERT_NE(east, mesh.faces.end());
  EXPECT_EQ(runs[0].first_index, east->first_index);
  EXPECT_EQ(runs[0].lights, 0b10u) << "the east face takes the east lamp alone";

  // From above and to the west, the top and the west face show; the top is above both lamps.
  lit_faces(wall, 0b11, lights, {-2, 5, 0}, runs);
  uint32_t lit_west = 0, indices = 0;
  for (const FaceRun& r : runs) {
    indices += r.index_count;
    if (r.lights == 0b01u) lit_west += r.index_count;
    EXPECT_NE(r.lights & 0b10u, 0b10u) << "the east lamp lights nothing seen from the west";
  }
  EXPECT_EQ(indices, 12u);
  EXPECT_EQ(lit_west, 6u);

  // A sphere is not flat-faced: one run with every light given.
  lit_faces({MeshShape::Sphere, Mat4(1), Material{}}, 0b11, lights, {3, 1.6f, 1}, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].lights, 0b11u);
  EXPECT_EQ(runs[0].index_count, mesh_of(MeshShape::Sphere).indices.size());
}
