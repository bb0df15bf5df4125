// Rigid bodies: kinematic and gravity switches, frozen axes, force modes, drag, teleporting,
// and their fields in scene files.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/data/scene_reader.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using testing_support::PhysicsFixture;

// One body goes through the switches in turn, each phase starting from the state the last one
// left, so the order of the blocks matters.
TEST(RigidBody, KinematicAndGravitySwitches) {
  PhysicsFixture f;
  Object& crate = f.box("crate", {0, 5, 0}, {1, 1, 1});
  RigidBody& body = f.body(crate, true);
  f.steps(10);
  EXPECT_FLOAT_EQ(crate.transform().position().y, 5) << "a kinematic body does not fall";
  crate.transform().set_position({0, 4, 0});
  f.steps(1);
  RaycastHit hit;
  ASSERT_TRUE(f.physics.raycast({0, 0, 0}, {0, 1, 0}, hit));
  // The crate is 1 high and its centre was moved to 4, so its underside is at 3.5. The ray checks
  // the pose held by the physics world, not just the transform.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "and follows its transform";

  body.is_kinematic = false;
  f.steps(10);
  const float fallen = crate.transform().position().y;
  EXPECT_LT(fallen, 3.9f) << "dynamic: gravity pulls it";
  body.use_gravity = false;
  // Read right after the switch, while the body is falling. If gravity still acted in even one of
  // the next steps, the speed would differ from this value.
  const Vec3 v = body.velocity();
  f.steps(10);
  EXPECT_NEAR(body.velocity().y, v.y, 1e-4f) << "no gravity: the velocity holds";
  // Without gravity the crate would go on drifting at its old speed. Stopping it first makes the
  // unchanged height below meaningful.
  body.set_velocity({0, 0, 0});
  const float held = crate.transform().position().y;
  f.steps(10);
  EXPECT_FLOAT_EQ(crate.transform().position().y, held);
  body.use_gravity = true;
  f.steps(5);
  EXPECT_LT(crate.transform().position().y, held);
}

TEST(RigidBody, FrozenAxesHoldAgainstGravityForcesAndTorques) {
  PhysicsFixture f;
  Object& o = f.ball("ball", {0, 5, 0});
  RigidBody& body = f.body(o);
  body.constraints.freeze_position.y = true;
  body.constraints.freeze_rotation = {true, true, true};
  f.steps(10);
  EXPECT_FLOAT_EQ(o.transform().position().y, 5) << "y frozen: no fall";
  // The push along y is there to be swallowed by the frozen axis. Along x, 1 unit per second over
  // 10 steps of 0.02 s gives the 0.2 expected below.
  body.add_force({1, 5, 0}, ForceMode::VelocityChange);
  body.add_torque({3, 3, 3}, ForceMode::VelocityChange);
  f.steps(10);
  EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-3f) << "x is free";
  EXPECT_FLOAT_EQ(o.transform().position().y, 5);
  EXPECT_EQ(body.angular_velocity(), Vec3(0));

  // The ball is still moving along x at this point, so freezing has to stop existing motion as
  // well as resist the impulse that follows.
  body.freeze_all();
  f.steps(1);
  body.add_force({10, 10, 10}, ForceMode::Impulse);
  const Vec3 at = o.transform().position();
  f.steps(10);
  EXPECT_EQ(o.transform().position(), at) << "every axis frozen";
  EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST(RigidBody, ForceModesChangeTheVelocityAsDefined) {
  struct Case {
    ForceMode mode;
    // For 10 units on 2 kg, Force gives 10 / 2 × 0.02 = 0.1 and Acceleration 0.2, as both act over
    // the step. Impulse gives 5 and VelocityChange 10 at once, whatever the step length.
    float expected_dv;  // after one step of 0.02 s, for 10 units on a 2 kg body
  } cases[] = {
      {ForceMode::Force, 10 / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10 * 0.02f},
      {ForceMode::Impulse, 10 / 2.0f},
      {ForceMode::VelocityChange, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsFixture f;
    Object& o = f.ball("ball", {0, 0, 0});
    o.transform().set_euler_angles({0, 90, 0});  // so a body-frame x axis is world -z
    RigidBody& body = f.body(o);
    body.mass = 2;
    body.use_gravity = false;
    body.angular_drag = 0;
    f.steps(1);
    // The force is given in world axes and the torque in the body's own. After the 90 degree turn
    // the first must show up along world x and the second about world -z.
    body.add_force({10, 0, 0}, c.mode);
    body.add_relative_torque({10, 0, 0}, c.mode);
    f.steps(1);
    EXPECT_NEAR(body.velocity().x, c.expected_dv, 1e-4f);
    const Vec3 w = body.angular_velocity();
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_LT(w.z, 0) << "the relative torque turns about the body's own x axis";
    // For the other two modes the spin depends on the ball's inertia, so only its direction is
    // checked there.
    if (c.mode == ForceMode::Acceleration || c.mode == ForceMode::VelocityChange) {
      EXPECT_NEAR(w.z, -c.expected_dv, 1e-3f) << "these modes ignore mass and inertia";
    }
  }
}

TEST(RigidBody, DragSlowsTheBodyPerSecond) {
  PhysicsFixture f;
  Object& o = f.ball("ball", {0, 0, 0});
  RigidBody& body = f.body(o);
  body.use_gravity = false;
  body.drag = 1;
  body.set_velocity({10, 0, 0});
  f.steps(50);
  // Drag 1 over a step of 0.02 s keeps 0.98 of the speed. Fifty steps, one second, leave about
  // 0.364 of it, so 10 drops to roughly 3.64.
  EXPECT_NEAR(body.velocity().x, 10 * std::pow(0.98f, 50.0f), 0.05f) << "1 - drag × step kept per step";
}

TEST(RigidBody, SettingTheTransformTeleportsADynamicBody) {
  PhysicsFixture f;
  f.box("floor", {0, -0.5f, 0}, {40, 1, 40});
  Object& o = f.ball("ball", {0, 0.5f, 0});
  RigidBody& body = f.body(o);
  body.set_velocity({1, 0, 0});
  f.steps(5);
  o.transform().set_position({10, 3, 0});
  f.steps(1);
  // One step at 1 unit per second adds 0.02 to the new x of 10. The height bounds allow for a
  // single step of falling, so the ball must neither hang at 3 nor return to the floor.
  EXPECT_NEAR(o.transform().position().x, 10.02f, 0.01f) << "placed there, keeping its velocity";
  EXPECT_LT(o.transform().position().y, 3.0f);
  EXPECT_GT(o.transform().position().y, 2.9f);
}

// A walk that has stopped sets the body's velocity to what it is, every step: the body must
// still come to rest and sleep, and the slightest walk must wake it.
TEST(RigidBody, ABodyHeldStillFallsAsleepAndTheSlightestWalkWakesIt) {
  PhysicsFixture f;
  f.box("floor", {0, -0.5f, 0}, {40, 1, 40});
  Object& o = f.ball("player", {0, 0.5f, 0});
  RigidBody& body = f.body(o);
  for (int i = 0; i < 200; ++i) {
    // Keeps the vertical speed and clears the rest, as a walk without input would. Writing a
    // velocity the body already has must not count as a reason to stay awake.
    body.set_velocity({0, body.velocity().y, 0});
    f.steps(1);
  }
  EXPECT_TRUE(body.is_sleeping());
  const float x = o.transform().position().x;
  body.set_velocity({0.05f, 0, 0});
  // Checked before any step: the new velocity itself has to wake the body. The 10 steps then cover
  // up to 0.05 × 0.2 = 0.01, and half of that is asked for.
  EXPECT_FALSE(body.is_sleeping());
  f.steps(10);
  EXPECT_GT(o.transform().position().x, x + 0.005f) << "it creeps along";
}

// Bodies set down at the start of a level come to rest at once; they should not stay awake
// (and in the solver) for seconds. A falling or sliding body is not still and stays awake,
// and a sleeping one wakes when something runs into it.
TEST(RigidBody, ABodyTrulyStillSleepsWithinASecondAndOnlyThen) {
  PhysicsFixture f;  // steps of 0.02 s
  f.box("floor", {0, -0.5f, 0}, {40, 1, 40});
  Object& resting = f.box("resting", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  Object& dropped = f.box("dropped", {3, 4, 0}, {0.5f, 0.5f, 0.5f});
  Object& sliding = f.box("sliding", {-6, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  RigidBody& rest = f.body(resting);
  RigidBody& drop = f.body(dropped);
  RigidBody& slide = f.body(sliding);
  slide.use_gravity = false;  // glides above the floor at 5 cm/s
  slide.set_velocity({0.05f, 0, 0});
  bool asleep_in_the_air = false, slide_slept = false;
  int rest_slept_at = -1;
  for (int i = 1; i <= 50; ++i) {  // one second
    f.steps(1);
    if (rest_slept_at < 0 && rest.is_sleeping()) rest_slept_at = i;
    // On the floor the box's centre is at 0.25, so sleeping above 0.3 means that it dozed off
    // while still falling.
    asleep_in_the_air |= drop.is_sleeping() && dropped.transform().position().y > 0.3f;
    slide_slept |= slide.is_sleeping();
  }
  // 25 steps of 0.02 s are half a second. The upper limit of 35 steps, 0.7 s, leaves some room for
  // settling.
  EXPECT_GE(rest_slept_at, 25) << "half a second of stillness first";
  EXPECT_LE(rest_slept_at, 35);
  EXPECT_FALSE(asleep_in_the_air);
  EXPECT_FALSE(slide_slept) << "5 cm/s is moving";
  // Being awake is not enough: at 0.05 per second the box should have covered about 0.05 in this
  // second, so it must really have moved.
  EXPECT_GT(sliding.transform().position().x, -6 + 0.045f);
  f.steps(50);
  EXPECT_TRUE(drop.is_sleeping()) << "landed and still";
  EXPECT_NEAR(dropped.transform().position().y, 0.25f, 0.01f);

  // A ball rolled into the sleeping box wakes it and pushes it along.
  Object& ball = f.ball("ball", {-1.5f, 0.25f, 0}, 0.25f);
  f.body(ball).set_velocity({4, 0, 0});
  // The gap between the two surfaces is 1.5 - 0.25 - 0.25 = 1, which takes about 0.25 s at 4 units
  // per second. The 0.8 s run here leaves time for the push to show.
  f.steps(40);
  EXPECT_GT(resting.transform().position().x, 0.05f);
}

TEST(RigidBody, FieldsAreReadFromSceneFilesByTheirNames) {
  PhysicsFixture f;
  const char* text = R"({ "objects": [
    { "id": "frame", "name": "Frame", "layer": "Interactable", "position": [0, 2, 0],
      "components": [
        { "type": "BoxCollider", "size": [0.6, 0.4, 0.05], "center": [0, 0.2, 0], "friction": 0.2 },
        { "type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": "Z", "is_trigger": true },
        { "type": "RigidBody", "mass": 0.5, "use_gravity": false, "is_kinematic": true, "drag": 0.1,
          "constraints": { "freeze_rotation": { "x": true, "y": true, "z": true } } } ] } ] })";
  Scene& scene = f.world().scenes().make_empty("test");
  const SceneReadResult r = read_scene_text(f.world(), scene, text, "test.json");
  // The message is built only when the assertion fails, so front() is not called on an empty list.
  ASSERT_TRUE(r.problems.empty()) << r.problems.front().text();
  Object* frame = f.world().find("Frame");
  ASSERT_NE(frame, nullptr);
  const auto* box = frame->get_component<BoxCollider>();
  const auto* capsule = frame->get_component<CapsuleCollider>();
  const auto* body = frame->get_component<RigidBody>();
  ASSERT_TRUE(box && capsule && body);
  EXPECT_EQ(box->size, Vec3(0.6f, 0.4f, 0.05f));
  EXPECT_FLOAT_EQ(box->friction, 0.2f);
  EXPECT_EQ(capsule->direction, Axis::Z);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_FALSE(body->use_gravity);
  EXPECT_EQ(body->constraints.freeze_rotation, (AxisFlags{true, true, true}));
  // The scene names only freeze_rotation, so the other set of axes has to keep its cleared
  // default.
  EXPECT_FALSE(body->constraints.freeze_position.any());
  RaycastHit hit;
  // The trigger capsule reaches down to y = 1.8, below the box's underside at 2 + 0.2 - 0.2 = 2.
  // It would be met first if triggers counted, so hitting the box shows that is_trigger was read.
  ASSERT_TRUE(f.physics.raycast({0, 0, 0}, {0, 1, 0}, hit, 10, LayerMask::everything()));
  EXPECT_EQ(hit.collider.get(), box) << "built from the scene, not the trigger";

  const SceneReadResult bad = read_scene_text(f.world(), f.world().scenes().make_empty("bad"),
      R"({ "objects": [ { "id": "x", "components": [ { "type": "RigidBody", "constraints": { "freeze_position": { "w": true } } },
                                                       { "type": "SphereCollider", "radius": "big" } ] } ] })",
      "bad.json");
  // Both mistakes must be reported, in file order: the unknown axis "w" must not stop the reader
  // before it gets to the radius given as text.
  ASSERT_EQ(bad.problems.size(), 2u);
  EXPECT_NE(bad.problems[0].text().find("freeze_position"), std::string::npos) << bad.problems[0].text();
  EXPECT_NE(bad.problems[1].text().find("radius"), std::string::npos) << bad.problems[1].text();
}
