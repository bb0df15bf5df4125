// Ray casts and overlap spheres: masks, triggers, colliders that move, leave and come back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include "engine/core/object.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using testing_support::PhysicsFixture;

namespace {
// Walls across the +z axis, nearest first: one on "Ignore Raycast", a trigger, one on
// "Player", one on "Default".
struct Corridor : PhysicsFixture {
  // The boxes are 0.2 thick, so each front face lies 0.1 before the object's z: 0.9, 1.9, 2.9 and
  // 4.9 from an eye at the origin. The layers are set after the colliders were added and no step
  // runs in between, so the tests using this scene also need those layers to count in the first
  // query.
  Corridor() {
    ignored = &box("ignored", {0, 0, 1}, {4, 4, 0.2f});
    ignored->set_layer(layer("Ignore Raycast"));
    box("trigger", {0, 0, 2}, {4, 4, 0.2f}, true);
    player = &box("player", {0, 0, 3}, {4, 4, 0.2f});
    player->set_layer(layer("Player"));
    wall = &box("wall", {0, 0, 5}, {4, 4, 0.2f});
  }
  Object* ignored;
  Object* player;
  Object* wall;
};
}  // namespace

// Every case casts from the origin along +z through the same four walls, so only the mask and the
// length decide which front face is met first. In the second case the trigger's own layer is in
// the mask, and the ray must still pass it to reach 4.9.
TEST(Raycast, ClosestHitRespectsMasksDistanceAndTriggers) {
  Corridor f;
  const uint32_t player_bit = 1u << f.layer("Player");
  const uint32_t ignore_bit = 1u << f.layer("Ignore Raycast");
  struct Case {
    const char* what;
    std::optional<uint32_t> mask;  // none: the default layers
    // A length of 2.5 passes the ignored wall at 0.9 and the trigger at 1.9 but ends before the
    // player's face at 2.9, so nothing solid is left to report.
    float max_distance;
    const char* expected;  // nullptr: no hit
    float distance;
  } cases[] = {
      {"default layers skip Ignore Raycast and the trigger", std::nullopt, 100, "player", 2.9f},
      {"a mask without Player reaches the wall", ~player_bit & ~ignore_bit, 100, "wall", 4.9f},
      {"an explicit mask may name Ignore Raycast", ignore_bit, 100, "ignored", 0.9f},
      {"too short to reach anything solid", std::nullopt, 2.5f, nullptr, 0},
      {"an empty mask hits nothing", LayerMask::nothing().bits, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh hit for each case, so that a miss is compared with an unset result and not with what
    // the previous case left behind.
    RaycastHit hit;
    // An absent mask must go through the overload without one, since the default layers are what
    // the first case and the short ray are about.
    const bool got = c.mask ? f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit, c.max_distance, LayerMask{*c.mask})
                            : f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit, c.max_distance);
    if (!c.expected) {
      EXPECT_FALSE(got);
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(got);
    ASSERT_NE(hit.object(), nullptr);
    EXPECT_EQ(hit.object()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at z = 0 and runs along the axis, so the z of the hit point equals the
    // distance. The normal has to face back towards the eye, hence -1.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  }
  RaycastHit hit;
  EXPECT_FALSE(f.physics.raycast({0, 0, 0}, {0, 0, 0}, hit)) << "a zero direction hits nothing";
  EXPECT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 7}, hit)) << "directions need not be normalised";
  // The direction had length 7, yet the distance is in world units: the player's face is still at
  // 2.9, not at 2.9 / 7.
  EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
}

TEST(Raycast, CollidersFollowTheirTransformsAtEachStep) {
  PhysicsFixture f;
  // A door panel on a hinge: the collider is on a child of the hinge.
  Object& hinge = f.world().create_object("hinge");
  // With the hinge at z = 3 and the panel shifted by 0.5 along x, the panel covers x 0 to 1 and
  // its near face is at 3 - 0.05 = 2.95.
  hinge.transform().set_position({0, 0, 3});
  Object& panel = f.world().create_object("panel", &hinge);
  panel.transform().set_local_position({0.5f, 0, 0});
  panel.add_component<BoxCollider>().size = {1, 2, 0.1f};
  RaycastHit hit;
  ASSERT_TRUE(f.physics.raycast({0.5f, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.95f, 1e-3f);

  hinge.transform().set_euler_angles({0, -90, 0});  // the panel now points along +z from the hinge
  EXPECT_TRUE(f.physics.raycast({0.5f, 0, 0}, {0, 0, 1}, hit)) << "queries see the last step's poses";
  f.steps(1);
  EXPECT_FALSE(f.physics.raycast({0.5f, 0, 0}, {0, 0, 1}, hit)) << "the panel swung away";
  // After the turn the panel is only 0.1 wide in x, centred on x = 0, so the old ray at x = 0.5
  // misses it. This ray comes from behind along x = 0 and meets the panel's far end at z = 4.
  ASSERT_TRUE(f.physics.raycast({0, 0, 5}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.object(), &panel);
  EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f) << "the swung panel spans z 3..4";
}

// Unlike a change of pose, switching a collider on or off is expected to show in the very next
// query. That is why no step is run until the wall is destroyed.
TEST(Raycast, InactiveAndDisabledCollidersLeaveAndComeBack) {
  PhysicsFixture f;
  Object& wall = f.box("wall", {0, 0, 3}, {2, 2, 0.2f});
  RaycastHit hit;
  EXPECT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit)) << "found before any step";
  wall.set_active(false);
  EXPECT_FALSE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(f.physics.collider_count(), 0u);
  // Moved while it is out of the physics world. Coming back must use the present transform, giving
  // 4 - 0.1 = 3.9, and not the pose it had when it left.
  wall.transform().set_position({0, 0, 4});
  wall.set_active(true);
  ASSERT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.9f, 1e-3f) << "re-added where it is now";
  wall.get_component<BoxCollider>()->set_enabled(false);
  EXPECT_FALSE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Enabled again first, so that the miss below is owed to the destruction and not to the disabled
  // collider.
  wall.get_component<BoxCollider>()->set_enabled(true);
  f.world().destroy(wall);
  f.steps(1);
  EXPECT_FALSE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The same hit object held the wall's collider after an earlier ray. A miss must reset it, or a
  // caller would be left with a handle to something that is gone.
  EXPECT_FALSE(hit.collider.was_set());
}

// Two colliders share one object and one body, so the object alone can't tell which was struck.
// They cover x -1.5 to -0.5 and 0.5 to 1.5, and the rays at x = -1 and x = 1 pass through the
// middle of each.
TEST(Raycast, ReportsWhichColliderOfABodyWasHit) {
  PhysicsFixture f;
  Object& shelf = f.world().create_object("shelf");
  shelf.transform().set_position({0, 0, 5});
  auto& left = shelf.add_component<BoxCollider>();
  left.center = {-1, 0, 0};
  auto& right = shelf.add_component<BoxCollider>();
  right.center = {1, 0, 0};
  f.body(shelf, true);
  RaycastHit hit;
  ASSERT_TRUE(f.physics.raycast({-1, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.get(), &left);
  ASSERT_TRUE(f.physics.raycast({1, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.get(), &right);
  EXPECT_EQ(hit.rigid_body(), shelf.get_component<RigidBody>());
  // Field changes are picked up at the next step.
  right.size = {1, 1, 3};
  f.steps(1);
  ASSERT_TRUE(f.physics.raycast({1, 0, 0}, {0, 0, 1}, hit));
  // A depth of 3 around z = 5 puts the near face at 5 - 1.5 = 3.5. A shape still built from the
  // old size would answer 4.5.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// The world compares each collider's fields with those it was built from at every step; each
// field of each shape must be among them.
TEST(Raycast, EveryShapeFieldWrittenAfterRegistrationReshapesAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<Collider&(Object&)> make;
    // The casts in the table are unchecked, so each change must be paired with a make that creates
    // the same collider type. A new shape field needs its own row here.
    std::function<void(Collider&)> change;
    // Both values follow from the shape's extent along z. A sphere going from radius 0.5 to 2
    // moves its near point from 4.5 to 3, and a capsule of height 4 lying along z reaches 5 - 2 =
    // 3.
    float before, after;  // distance from the origin along +z to a shape around (0, 0, 5)
  };
  const std::vector<Case> cases = {
      {"box size", [](Object& o) -> Collider& { return o.add_component<BoxCollider>(); },
       [](Collider& c) { static_cast<BoxCollider&>(c).size = {1, 1, 3}; }, 4.5f, 3.5f},
      {"box center", [](Object& o) -> Collider& { return o.add_component<BoxCollider>(); },
       [](Collider& c) { c.center = {0, 0, -1}; }, 4.5f, 3.5f},
      {"sphere radius", [](Object& o) -> Collider& { return o.add_component<SphereCollider>(); },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 4.5f, 3.0f},
      {"capsule direction", [](Object& o) -> Collider& { return o.add_component<CapsuleCollider>(); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = Axis::Z; }, 4.5f, 4.0f},
      {"capsule height",
       [](Object& o) -> Collider& {
         auto& c = o.add_component<CapsuleCollider>();
         c.direction = Axis::Z;
         return c;
       },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 4.0f, 3.0f},
      {"capsule radius", [](Object& o) -> Collider& { return o.add_component<CapsuleCollider>(); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1; }, 4.5f, 4.0f},
  };
  for (const Case& k : cases) {
    // Each field is tried on a collider without a body and on one under a kinematic body, so that
    // a reshape handled for only one of the two shows up.
    for (const bool moving : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (moving ? ", on a kinematic body" : ", static"));
      PhysicsFixture f;
      Object& o = f.world().create_object("shape");
      o.transform().set_position({0, 0, 5});
      Collider& c = k.make(o);
      if (moving) f.body(o, true);
      // This step lets the world settle on the original shape, so the change below is a real
      // difference from what was built and not part of the first build.
      f.steps(1);
      RaycastHit hit;
      ASSERT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
      EXPECT_NEAR(hit.distance, k.before, 5e-3f);  // a ray meets a capsule to a few millimetres
      k.change(c);
      f.steps(1);
      ASSERT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
      EXPECT_NEAR(hit.distance, k.after, 5e-3f);
    }
  }
}

TEST(OverlapSphere, FindsCollidersOnTheMaskInRegistrationOrder) {
  // A few colliders on the mask are tested one by one, a crowd through the broadphase: the
  // answers must be the same.
  for (const int crowd : {0, 100}) {
    SCOPED_TRACE(crowd);
    PhysicsFixture f;
    // The crowd starts at x = 20, far outside every query sphere below. It can change how the
    // search is done but never what it should find.
    for (int i = 0; i < crowd; ++i) f.box("crowd", {20.0f + 2 * static_cast<float>(i), 0, 0}, {1, 1, 1});
    // b is created before a so that the expected order, b then a, is that of registration and
    // neither alphabetical nor by position.
    Object& b = f.box("b", {1, 0, 0}, {1, 1, 1});
    f.box("a", {-1, 0, 0}, {1, 1, 1});
    f.box("zone", {0, 0, 0}, {1, 1, 1}, true);
    f.box("far", {10, 0, 0}, {1, 1, 1});
    b.set_layer(f.layer("Player"));
    auto names = [](const std::vector<Collider*>& list) {
      std::vector<std::string> out;
      for (Collider* c : list) out.push_back(c->object().name());
      return out;
    };
    using Names = std::vector<std::string>;
    // The inner faces of a and b lie at x = -0.5 and 0.5, inside the radius of 1. The zone
    // surrounds the centre but is a trigger, so it is listed only when the last argument asks for
    // triggers.
    EXPECT_EQ(names(f.physics.overlap_sphere({0, 0, 0}, 1.0f, LayerMask::everything())), (Names{"b", "a"}));
    EXPECT_EQ(names(f.physics.overlap_sphere({0, 0, 0}, 1.0f, LayerMask::everything(), true)), (Names{"b", "a", "zone"}));
    EXPECT_EQ(names(f.physics.overlap_sphere({0, 0, 0}, 1.0f, LayerMask::of(f.layer("Player")))), (Names{"b"}));
    // A radius of 0.2 stops short of both faces at 0.5, and the zone around the centre is left out
    // as a trigger, so the list is empty.
    EXPECT_EQ(names(f.physics.overlap_sphere({0, 0, 0}, 0.2f, LayerMask::everything())), Names{});
    // Nothing but the layer changes here. The box still touches the sphere, so an empty answer
    // shows that the mask test uses the new layer after the step.
    b.set_layer(0);
    f.steps(1);
    EXPECT_EQ(names(f.physics.overlap_sphere({0, 0, 0}, 1.0f, LayerMask::of(f.layer("Player")))), Names{})
        << "it left the layer";
  }
}

TEST(DebugDraw, DrawsEveryColliderAsLines) {
  PhysicsFixture f;
  f.box("crate", {0, 0.5f, 0}, {1, 1, 1});
  f.ball("ball", {3, 0.5f, 0});
  f.steps(1);  // lines show the colliders as the last step left them
  std::vector<DebugLine> lines;
  f.physics.debug_lines(lines);
  ASSERT_FALSE(lines.empty());
  bool near_crate = false, near_ball = false;
  for (const DebugLine& l : lines) {
    // The crate is centred at (0, 0.5, 0) with sides of 1, so (0.5, 1, 0.5) is one of its corners.
    // Only the start of each line is looked at, so one line has to start there.
    near_crate = near_crate || glm::length(l.from - Vec3(0.5f, 1, 0.5f)) < 1e-3f;
    // Any line starting at the ball's radius of 0.5 from its centre will do, whichever way the
    // sphere is cut into lines. The crate's corners are too far off to be mistaken for it.
    near_ball = near_ball || std::abs(glm::length(l.from - Vec3(3, 0.5f, 0)) - 0.5f) < 1e-3f;
  }
  EXPECT_TRUE(near_crate) << "a crate corner";
  EXPECT_TRUE(near_ball) << "a point on the ball";
}

TEST(Collider, TrianglesCoverTheShapeAndFaceOutward) {
  PhysicsFixture f;
  Object& o = f.world().create_object("o");
  o.transform().set_position({2, 0, 0});
  // The bounds below are in world space, so position, scale and centre all count. The box spans x
  // 2 - 1 to 2 + 1, and in y it runs from 1 - 0.5 = 0.5 upwards.
  o.transform().set_local_scale({2, 1, 1});
  auto& box = o.add_component<BoxCollider>();
  box.center = {0, 1, 0};
  auto& capsule = o.add_component<CapsuleCollider>();
  capsule.direction = Axis::Z;
  auto& sphere = o.add_component<SphereCollider>();
  for (const Collider* c : std::initializer_list<const Collider*>{&box, &capsule, &sphere}) {
    SCOPED_TRACE(c->type().name);
    std::vector<Vec3> v;
    std::vector<int> t;
    c->append_triangles(v, t);
    ASSERT_FALSE(t.empty());
    ASSERT_EQ(t.size() % 3, 0u);
    // The bounds start inverted, so the first vertex replaces them. The middle is the mean of the
    // vertices, which lies inside these convex shapes and serves as the reference for telling
    // outward from inward.
    Vec3 lo(1e9f), hi(-1e9f), middle(0);
    for (const Vec3& p : v) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      middle += p / static_cast<float>(v.size());
    }
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vec3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
      // The cross product gives the normal implied by the vertex order. It must not point against
      // the line from the middle to the triangle's centre, so one triangle with two indices
      // swapped would fail.
      EXPECT_GE(glm::dot(glm::cross(b - a, cc - a), (a + b + cc) / 3.0f - middle), 0) << "triangle " << i / 3;
    }
    if (c == &box) {
      // Six faces of two triangles with three indices each make 36.
      EXPECT_EQ(t.size(), 36u);
      EXPECT_NEAR(lo.x, 1, 1e-5f);
      EXPECT_NEAR(hi.x, 3, 1e-5f) << "scaled along x";
      EXPECT_NEAR(lo.y, 0.5f, 1e-5f) << "centre offset";
    }
    if (c == &capsule) {
      EXPECT_NEAR(hi.z - lo.z, 2, 1e-4f) << "end to end along its axis";
    }
  }
}

// Also where clutter crowds a corner, whose cells the grid makes finer.
TEST(Raycast, AgreesWithABruteForceCheckAsCollidersMoveAndGo) {
  for (const bool cluttered : {false, true}) {
    SCOPED_TRACE(cluttered ? "a cluttered corner" : "scattered");
    PhysicsFixture f;
    // A constant seed gives the same scene and rays on each run of a build, so the ray number in a
    // failure message can be followed up.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(-15, 15), size(0.2f, 2.5f), unit(0, 1);
    std::uniform_real_distribution<float> corner(4, 7), small(0.05f, 0.4f);
    struct Shape {
      Object* object;
      bool ball;
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 300; ++i) {
      const Vec3 at(spread(rng), size(rng), spread(rng));
      if (i % 5 == 0) {
        shapes.push_back({&f.ball("ball", at, size(rng) * 0.5f), true});
      } else if (i % 5 == 1) {
        Object& o = f.world().create_object("capsule");
        o.transform().set_position(at);
        o.transform().set_euler_angles({spread(rng) * 12, spread(rng) * 12, 0});
        auto& c = o.add_component<CapsuleCollider>();
        c.radius = size(rng) * 0.3f;
        // The height is always larger than twice the radius, so a straight part remains between
        // the caps. The check below needs that: it clamps along this part, and the lower bound
        // must not exceed the upper.
        c.height = 2 * c.radius + size(rng);
        c.direction = i % 3 == 0 ? Axis::X : Axis::Y;
        shapes.push_back({&o, false});
      } else {
        shapes.push_back({&f.box("box", at, {size(rng), size(rng), size(rng)}), false});
      }
    }
    if (cluttered) {
      // The clutter is not added to the shapes list, so it stays put through all three checks
      // while the scattered shapes change around it.
      for (int i = 0; i < 600; ++i) {
        const Vec3 at(corner(rng), small(rng) * 4, corner(rng));
        if (i % 5 == 0) {
          f.ball("pebble", at, small(rng) * 0.5f);
        } else {
          f.box("crate", at, {small(rng), small(rng), small(rng)});
        }
      }
    }
    // The top of the floor is at y = 0 and reaches 20 in x and z, beyond the spread of 15, so many
    // of the rays that pass everything else still have something to meet.
    f.box("floor", {0, -0.5f, 0}, {40, 1, 40});
    // The generator is captured by reference, so each call goes on with new rays. A failed
    // assertion inside returns from this lambda only, and the later checks still run.
    auto check = [&](const char* when) {
      SCOPED_TRACE(when);
      std::uniform_real_distribution<float> angle(0, 6.2831853f);
      for (int r = 0; r < 300; ++r) {
        // Half the rays start among the clutter, when there is some.
        const Vec3 from = cluttered && r % 2 ? Vec3(corner(rng), small(rng) * 4, corner(rng))
                                             : Vec3(spread(rng), size(rng), spread(rng));
        const float a = angle(rng);
        // The vertical part lies between -0.7 and 0.3 before scaling, so more rays slope down than
        // up. Normalising matters: the formulas below treat t as a distance.
        const Vec3 dir = glm::normalize(Vec3(std::sin(a), unit(rng) - 0.7f, std::cos(a)));
        // The closest shape the ray enters from outside, within 12 m.
        Collider* expected = nullptr;
        // It starts at the same 12 that is passed to the ray cast, so a shape beyond that length
        // is no hit on either side.
        float best = 12;
        f.world().each_object([&](Object& o) {
          Collider* c = o.get_component<Collider>();
          if (!c || !c->is_live()) return;
          const Vec3 p = o.transform().position();
          float t = -1;
          if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            // Marched from outside by the distance to the capsule's surface.
            const Vec3 axis = o.transform().rotation() * (cap->direction == Axis::X ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
            const float half = cap->height / 2 - cap->radius;
            // Signed distance from a point on the ray to the capsule: the nearest point of the
            // centre line is found by clamping, then the radius is taken off. It is negative
            // inside, and such a start is not tried at all.
            auto gap = [&](float at) {
              const Vec3 q = from + dir * at - p;
              const float along = std::clamp(glm::dot(q, axis), -half, half);
              return glm::length(q - axis * along) - cap->radius;
            };
            if (gap(0) > 0) {
              // No surface is nearer than the gap, so stepping forward by it can't jump over the
              // capsule. The march also ends once it reaches the best distance so far, as a later
              // hit could not win.
              for (float at = 0; at < best && at >= 0;) {
                const float step = gap(at);
                // Very close to the surface, but the gap is larger a millimetre further on: the
                // ray is moving away. Without this break it would creep on in tiny steps and might
                // count as a hit.
                if (step > 0 && step < 1e-4f && gap(at + 1e-3f) > step) break;  // grazing past
                if (step < 1e-5f) {
                  t = at;
                  break;
                }
                at += step;
              }
            }
          } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            const Vec3 m = from - p;
            // The terms of the ray and sphere equation for a unit direction. With the centre 5
            // ahead and radius 1, b = -5 and cc = 24, so the root is 1 and t = 5 - 1 = 4. A
            // positive cc means the start is outside, a negative b that the ray heads inwards.
            const float b = glm::dot(m, dir), cc = glm::dot(m, m) - s->radius * s->radius;
            if (cc > 0 && b < 0 && b * b - cc >= 0) t = -b - std::sqrt(b * b - cc);
          } else if (auto* bx = dynamic_cast<BoxCollider*>(c)) {
            // The boxes in this test are never rotated or scaled, so their world bounds follow
            // from position and size alone. Rotating one would make this check wrong.
            const Vec3 lo = p - bx->size * 0.5f, hi = p + bx->size * 0.5f;
            float near = 0, far = 1e9f;
            bool inside_all = true;
            for (int k = 0; k < 3; ++k) {
              inside_all = inside_all && from[k] > lo[k] && from[k] < hi[k];
              float t1 = (lo[k] - from[k]) / dir[k], t2 = (hi[k] - from[k]) / dir[k];
              if (t1 > t2) std::swap(t1, t2);
              // The ray is inside the box only while it is between both faces on all three axes,
              // so the latest entry and the earliest exit count. Starting near at 0 rules out
              // boxes lying wholly behind the start.
              near = std::max(near, t1);
              far = std::min(far, t2);
            }
            if (!inside_all && near <= far) t = near;
          }
          if (t >= 0 && t < best) {
            best = t;
            expected = c;
          }
        });
        RaycastHit hit;
        f.physics.raycast(from, dir, hit, 12, LayerMask::everything());
        // On a miss both sides are null, so this one comparison covers hits and misses alike.
        ASSERT_EQ(hit.collider.get(), expected) << "ray " << r;
        if (expected) {
          EXPECT_NEAR(hit.distance, best, 2e-3f) << "ray " << r;
        }
      }
    };
    check("all standing");
    // Few enough changes that the grid is not rebuilt: the changed ones are checked one by one.
    for (int i = 0; i < 10; ++i) shapes[static_cast<size_t>(i)].object->transform().translate({3, 0, 1}, Space::World);
    // The pointers in shapes 10 to 19 are not to be used after this. The later loop starts at 30
    // and so stays clear of them.
    for (int i = 10; i < 20; ++i) f.world().destroy(*shapes[static_cast<size_t>(i)].object);
    for (int i = 20; i < 30; ++i) f.body(*shapes[static_cast<size_t>(i)].object, true);
    // The check above reads the transforms directly, while ray casts see the poses of the last
    // step. Without this step the two would disagree about each moved shape.
    f.steps(1);
    check("some moved, gone, or made kinematic");
    for (int i = 30; i < 100; ++i) shapes[static_cast<size_t>(i)].object->transform().translate({0, 0, -2}, Space::World);
    f.steps(1);
    check("many moved: the grid is built again");
  }
}

namespace {
// An eye at the origin looking along +z at a target 6 m away, a wall on "Default" between
// them at z = 3, and the target a box on "Player".
struct Sightline : PhysicsFixture {
  Sightline() {
    wall = &box("wall", {0, 0, 3}, {2, 2, 0.2f});
    target = &box("target", {0, 0, 6}, {1, 1, 1});
    target->set_layer(layer("Player"));
    // The head is at world (0, 1, 6) with radius 0.3, so it gives the target a second collider, on
    // a child, that sight of the target has to disregard.
    Object& head = world().create_object("head", target);
    head.transform().set_local_position({0, 1, 0});
    head.add_component<SphereCollider>().radius = 0.3f;
  }
  LayerMask every() const { return LayerMask{~0u}; }
  Object* wall;
  Object* target;
};
}  // namespace

TEST(LineOfSight, AWallOnABlockingLayerHidesTheTarget) {
  Sightline f;
  RaycastHit blocker;
  EXPECT_FALSE(f.physics.line_of_sight({0, 0, 0}, {0, 0, 6}, f.every(), &blocker));
  ASSERT_NE(blocker.object(), nullptr);
  EXPECT_EQ(blocker.object()->name(), "wall");
  EXPECT_NEAR(blocker.distance, 2.9f, 1e-3f);
  EXPECT_FALSE(f.physics.line_of_sight({0, 0, 0}, *f.target, f.every(), &blocker));
  // The overload taking an object must name the wall as well, and not one of the target's own
  // colliders.
  EXPECT_EQ(blocker.object(), f.wall);

  // All layers but the wall's. The target's own layer, "Player", is still among the blockers, so
  // seeing it depends on its colliders being left out.
  const LayerMask not_default{~(1u << f.layer("Default"))};
  EXPECT_TRUE(f.physics.line_of_sight({0, 0, 0}, *f.target, not_default, &blocker))
      << "the wall's layer is not among the blockers";
  EXPECT_FALSE(blocker) << "a clear sight clears the blocker";

  f.wall->set_active(false);
  EXPECT_TRUE(f.physics.line_of_sight({0, 0, 0}, *f.target, f.every()))
      << "the target's own colliders (and its children's) never hide it";
  // The point (0, 0, 6) is the centre of the target, whose front face is at 5.5. Given a bare
  // point, the query has no object to exempt, so the target itself blocks.
  EXPECT_FALSE(f.physics.line_of_sight({0, 0, 0}, {0, 0, 6}, f.every()))
      << "a point inside a collider is behind its surface";
  EXPECT_TRUE(f.physics.line_of_sight({0, 0, 0}, {0, 0, 5.5f}, f.every())) << "a point on the surface is seen";
  EXPECT_TRUE(f.physics.line_of_sight({0, 0, 0}, {0, 0, 0}, f.every())) << "the eye sees itself";
}

TEST(LineOfSight, TriggersAndTheEyesOwnColliderNeverBlock) {
  Sightline f;
  f.wall->get_component<BoxCollider>()->is_trigger = true;
  f.steps(1);
  // Every layer is in the mask, so it can't be the mask that spares this ball. Sight must pass
  // because the line starts within it.
  Object& body = f.ball("body", {0, 0, 0}, 0.5f);  // the eye sits inside its own body
  (void)body;
  EXPECT_TRUE(f.physics.line_of_sight({0, 0, 0}, *f.target, LayerMask{~0u}));
}

// The physics world skips poses nothing wrote; a move anywhere above a collider must still reach it.
TEST(Raycast, FollowsAColliderMovedThroughItsAncestors) {
  PhysicsFixture f;
  Object& grandparent = f.world().create_object("grandparent");
  Object& parent = f.world().create_object("parent", &grandparent);
  Object& box = f.box("box", {0, 0, 5}, {1, 1, 1});
  box.set_parent(&parent);
  Object& elsewhere = f.world().create_object("elsewhere");
  elsewhere.transform().set_position({10, 0, 0});
  f.steps(1);
  // Casts along +z from the given point, so a hit means that the box, 5 further on, has the same x
  // and y to within half its size of 1.
  const auto hit_at = [&f](Vec3 from) {
    RaycastHit hit;
    return f.physics.raycast(from, {0, 0, 1}, hit, 20.0f) && hit.collider->object().name() == "box";
  };
  EXPECT_TRUE(hit_at({0, 0, 0}));

  grandparent.transform().set_position({0, 3, 0});
  f.steps(1);
  EXPECT_FALSE(hit_at({0, 0, 0})) << "left where it was";
  EXPECT_TRUE(hit_at({0, 3, 0})) << "moved with its grandparent";

  // With false the parent keeps its local pose and not its world pose, so the box jumps to (10, 0,
  // 5). Keeping the world pose would leave it at (0, 3, 5).
  parent.set_parent(&elsewhere, false);
  f.steps(1);
  EXPECT_TRUE(hit_at({10, 0, 0})) << "moved with its parent to a new grandparent";

  elsewhere.transform().set_local_scale({1, 1, 1});  // written, but the same pose
  f.steps(1);
  EXPECT_TRUE(hit_at({10, 0, 0}));

  elsewhere.transform().set_position({20, 0, 0});
  f.steps(1);
  EXPECT_TRUE(hit_at({20, 0, 0})) << "the new grandparent is followed too";

  // Moved under a parent nobody followed yet, which moves before the step.
  Object& another = f.world().create_object("another");
  parent.set_parent(&another, false);
  // The new parent moves before any step has seen the two joined, so one step has to take in both
  // the change of parent and the move.
  another.transform().set_position({-10, 0, 0});
  f.steps(1);
  EXPECT_TRUE(hit_at({-10, 0, 0}));
  another.transform().set_position({-20, 0, 0});
  f.steps(1);
  EXPECT_TRUE(hit_at({-20, 0, 0}));
  f.world().destroy(another);
  f.steps(1);
  EXPECT_FALSE(hit_at({-20, 0, 0})) << "gone with its grandparent";
}

TEST(Raycast, ALayerChangedAfterRegistrationReachesTheMasksAtTheNextStep) {
  PhysicsFixture f;
  Object& wall = f.box("wall", {0, 0, 5}, {2, 2, 0.2f});
  f.steps(1);
  const LayerMask player{1u << f.layer("Player")};
  RaycastHit hit;
  // Shows that the mask really excludes the wall at first, so that the later hit can only come
  // from the change of layer.
  EXPECT_FALSE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 10, player));
  wall.set_layer(f.layer("Player"));
  f.steps(1);
  EXPECT_TRUE(f.physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 10, player));
}
