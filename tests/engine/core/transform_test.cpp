// Poses: Euler composition, local and world values, re-parenting.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "engine/core/math.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, ComposesZThenXThenYAboutParentAxes) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},   // pitch first, then yaw about world up
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},    // roll first, then yaw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Quat q = quat_from_euler(c.euler);
    expect_near(q * kForward, c.forward);
    expect_near(q * kUp, c.up);
    // Back and forth gives the same rotation.
    EXPECT_LT(angle_between(quat_from_euler(euler_from_quat(q)), q), 1e-2f);
  }
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
  TestWorld t;
  Object& parent = t.world().create_object("p");
  Object& child = t.world().create_object("c", &parent);
  parent.transform().set_local_position({1, 0, 0});
  parent.transform().set_local_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({0, 0, 1});
  expect_near(child.transform().position(), {3, 0, 0});
  expect_near(child.transform().forward(), {1, 0, 0});
  child.transform().set_position({1, 5, 0});
  expect_near(child.transform().local_position(), {0, 2.5f, 0});
  expect_near(parent.transform().inverse_transform_point(child.transform().position()), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPose) {
  TestWorld t;
  Object& a = t.world().create_object("a");
  Object& b = t.world().create_object("b");
  a.transform().set_position({0, 0, 5});
  a.transform().set_euler_angles({0, 45, 0});
  b.transform().set_position({1, 2, 3});
  b.transform().set_euler_angles({10, 20, 0});
  const Vec3 pos = b.transform().position();
  const Quat rot = b.transform().rotation();
  b.set_parent(&a);
  expect_near(b.transform().position(), pos);
  EXPECT_LT(angle_between(b.transform().rotation(), rot), 1e-2f);
  EXPECT_EQ(a.child_count(), 1u);
  b.set_parent(nullptr, false);
  EXPECT_EQ(a.child_count(), 0u);
  expect_near(b.transform().position(), b.transform().local_position());
}

TEST(TransformTest, CannotBecomeItsOwnDescendant) {
  TestWorld t;
  Object& a = t.world().create_object("a");
  Object& b = t.world().create_object("b", &a);
  a.set_parent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

// World values are kept between reads: each read after a change anywhere up the chain (a
// grandparent moved or turned, a new parent, a scale) must see it, and a read with nothing
// changed gives what was composed afresh.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
  TestWorld t;
  Object& top = t.world().create_object("top");
  Object& mid = t.world().create_object("mid", &top);
  Object& leaf = t.world().create_object("leaf", &mid);
  Object& other = t.world().create_object("other");
  mid.transform().set_local_position({0, 1, 0});
  leaf.transform().set_local_position({0, 0, 1});
  const Transform& l = leaf.transform();
  // Composed by hand from the local values, as the transforms held them then.
  auto fresh_position = [&] {
    Mat4 m(1.0f);
    for (const Object* o : {&leaf, leaf.parent(), leaf.parent() ? leaf.parent()->parent() : nullptr})
      if (o) m = o->transform().local_matrix() * m;
    return Vec3(m[3]);
  };
  const std::function<void()> changes[] = {
      [&] { top.transform().set_local_position({5, 0, 0}); },
      [&] { top.transform().set_local_euler_angles({0, 90, 0}); },
      [&] { mid.transform().set_local_scale({2, 2, 2}); },
      [&] { other.transform().set_local_position({0, 0, -3}); },  // not in the chain
      [&] { mid.set_parent(&other, false); },
      [&] { other.transform().set_local_euler_angles({0, -90, 0}); },
      [&] { mid.set_parent(nullptr, false); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    (void)l.position();  // kept
    (void)l.rotation();
    changes[i]();
    expect_near(l.position(), fresh_position());
    Quat r = l.local_rotation();
    for (const Object* o = leaf.parent(); o; o = o->parent()) r = o->transform().local_rotation() * r;
    EXPECT_LT(angle_between(l.rotation(), r), 1e-3f);
    EXPECT_EQ(l.world_matrix(), l.world_matrix()) << "a second read keeps the value";
  }
}
