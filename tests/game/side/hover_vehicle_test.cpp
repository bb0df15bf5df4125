// The hover vehicles on a small fixture with real physics: the PID, the forces of one physics
// step, the ground test of the one-ray version and the road test of the four-ray version.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/side/motion_control.h"
#include "game/side/pid_controller.h"
#include "game/side/vehicle_movement.h"
#include "game/side/vehicle_movement_old.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

/// A flat world and one hover vehicle of `V`, its centre `height` above the ground, no gravity
/// from the physics world so that only the vehicle's own forces act.
template <class V>
struct HoverFixture : testing_support::PhysicsFixture {
  explicit HoverFixture(float height = 1.5f) {
    ground = &box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    vehicle = &world().create_object("Vehicle");
    vehicle->transform().set_position({0, height, 0});
    vehicle->add_component<BoxCollider>().size = {2, 1, 4};
    body = &vehicle->add_component<RigidBody>();
    body->use_gravity = false;
    body->angular_drag = 0;
    input = &vehicle->add_component<PlayerInput>();
    movement = &vehicle->add_component<V>();
    movement->shipBody = vehicle;
  }
  /// One physics step with these commands (the frame's input read comes after the step).
  void step(float thruster, bool braking = false) {
    input->thruster = thruster;
    input->isBraking = braking;
    steps(1);
  }
  Object* ground = nullptr;
  Object* vehicle = nullptr;
  RigidBody* body = nullptr;
  PlayerInput* input = nullptr;
  V* movement = nullptr;
};

/// The level run whose fall flags the four-ray version sets.
LevelManager& level_run(World& world) {
  GameManager::ResetInstance();
  Object& o = world.create_object("GameController");
  o.set_active(false);
  auto& run = o.add_component<LevelManager>();
  run.cashText = &world.create_object("Coins", &o).add_component<Text>();
  o.set_active(true);
  return run;
}

}  // namespace

TEST(PIDController, SumsTheErrorAndDifferencesItOnTheFixedStep) {
  testing_support::TestWorld t;
  struct Case {
    const char* what;
    float seek, current, expected;
  } cases[] = {
      {"no error, no history", 1.5f, 1.5f, 0},
      {"far below: full push", 10, 0, 1},
      {"far above: full pull", 0, 10, -1},
      // 0.01 × 0.8 + 0.01 × 0.02 × 0.0002 + (0.01 / 0.02) × 0.2
      {"a small error", 1.5f, 1.49f, 0.008f + 0.0000002f + 0.1f},
  };
  for (const Case& c : cases) {
    PIDController pid;
    EXPECT_NEAR(pid.Seek(c.seek, c.current), c.expected, 1e-6f) << c.what;
  }

  PIDController pid;
  pid.Seek(1.5f, 1.49f);
  EXPECT_NEAR(pid.integral, 0.01f * kStep, 1e-9f);
  EXPECT_NEAR(pid.lastProportional, 0.01f, 1e-7f);
  // The same error again: no derivative, the integral has doubled.
  EXPECT_NEAR(pid.Seek(1.5f, 1.49f), 0.008f + 2 * 0.01f * kStep * 0.0002f, 1e-7f);

  PIDController narrow;
  narrow.minimum = -0.25f;
  narrow.maximum = 0.5f;
  EXPECT_FLOAT_EQ(narrow.Seek(10, 0), 0.5f);
  EXPECT_FLOAT_EQ(narrow.Seek(-10, 0), -0.25f);
}

TEST(VehicleMovement, ThrustFadesTowardTheTerminalSpeedAndLettingGoSlows) {
  // Forward speed after one step, starting at `v0` along the vehicle's forward axis.
  struct Case {
    const char* what;
    float v0, thruster;
    bool braking;
    float expected;
  } cases[] = {
      {"full thrust from rest", 0, 1, false, 17 * kStep},
      {"full thrust at 10", 10, 1, false, 10 + (17 - 0.17f * 10) * kStep},
      {"full thrust at terminal speed: no gain", 100, 1, false, 100},
      {"above terminal speed the drag is clamped", 130, 1, false, 130},
      {"no thrust: slowed by 0.99, drag still acts", 10, 0, false, 10 * 0.99f - 0.17f * 10 * kStep},
      {"reverse thrust slows too", 10, -1, false, 10 * 0.99f + (-17 - 1.7f) * kStep},
      {"braking while thrusting", 10, 1, true, 10 * 0.95f + (17 - 1.7f) * kStep},
      {"braking and letting go", 10, 0, true, 10 * 0.99f * 0.95f - 1.7f * kStep},
  };
  for (const Case& c : cases) {
    HoverFixture<VehicleMovement> f;
    f.movement->whatIsGround = LayerMask::everything();
    f.steps(1);  // start: the body and input are taken, drag computed
    ASSERT_FLOAT_EQ(f.movement->drag, 0.17f);
    f.vehicle->transform().set_position({0, 1.5f, 0});
    f.body->set_velocity({0, 0, c.v0});
    f.step(c.thruster, c.braking);
    EXPECT_TRUE(f.movement->isOnGround) << c.what;
    EXPECT_FLOAT_EQ(f.movement->speed, c.v0) << c.what << ": the speed is measured before the forces";
    EXPECT_NEAR(f.body->velocity().z, c.expected, 2e-3f) << c.what;
  }
}

TEST(VehicleMovement, CancelsSidewaysDriftAndSpinWithinOneStep) {
  HoverFixture<VehicleMovement> f;
  f.movement->whatIsGround = LayerMask::everything();
  f.steps(1);
  f.vehicle->transform().set_position({0, 1.5f, 0});
  f.body->set_velocity({6, 0, 10});
  f.body->set_angular_velocity({0, 2, 0});
  f.step(1);
  EXPECT_NEAR(f.body->velocity().x, 0, 1e-3f) << "the sideways speed is gone";
  EXPECT_NEAR(f.body->angular_velocity().y, 0, 1e-3f) << "with the rudder at 0 the turn stops";
  EXPECT_GT(f.body->velocity().z, 10) << "forward is kept and pushed";
}

TEST(VehicleMovement, HoversTowardItsHeightOverGroundItsMaskSees) {
  HoverFixture<VehicleMovement> f(1.0f);
  f.movement->whatIsGround = LayerMask::everything();
  for (int i = 0; i < 400; ++i) f.step(0);
  const float height = f.vehicle->transform().position().y;
  EXPECT_GT(height, 1.0f) << "pushed up from below its height";
  EXPECT_LT(height, 1.5f) << "the pull toward the ground keeps it a little under the aim";
  EXPECT_NEAR(f.body->velocity().y, 0, 0.05f) << "and it settles";

  // Ground the mask does not see is no ground.
  HoverFixture<VehicleMovement> blind(1.5f);
  blind.movement->whatIsGround = LayerMask::nothing();
  blind.steps(1);
  blind.vehicle->transform().set_position({0, 1.5f, 0});
  blind.body->set_velocity({0, 0, 0});
  blind.step(1);
  EXPECT_FALSE(blind.movement->isOnGround);
  EXPECT_NEAR(blind.body->velocity().y, -80 * kStep, 1e-3f) << "only the fall acceleration";
}

TEST(VehicleMovement, HighAboveTheGroundItFallsWithoutThrustOrBrakes) {
  HoverFixture<VehicleMovement> f(8.0f);  // the ray reaches 5
  f.movement->whatIsGround = LayerMask::everything();
  f.steps(1);
  f.vehicle->transform().set_position({0, 8, 0});
  f.body->set_velocity({0, 0, 10});
  f.step(1, true);
  EXPECT_FALSE(f.movement->isOnGround);
  EXPECT_NEAR(f.body->velocity().z, 10, 1e-3f) << "no thrust and no braking in the air";
  EXPECT_NEAR(f.body->velocity().y, -80 * kStep, 1e-3f);
  f.body->set_velocity({0, 0, 10});
  f.step(0);
  EXPECT_NEAR(f.body->velocity().z, 9.9f, 1e-3f) << "letting go slows it in the air too";
  EXPECT_NEAR(f.movement->GetSpeedPercentage(), glm::length(f.body->velocity()) / 100, 1e-6f);
}

TEST(VehicleMovement, TheLeftButtonTurnsTheBodyTwoDegreesAFrame) {
  HoverFixture<VehicleMovement> f;
  f.movement->whatIsGround = LayerMask::everything();
  f.movement->OnLeftDown();
  f.steps(3);
  EXPECT_NEAR(f.vehicle->transform().euler_angles().y, 6, 0.05f);
  f.movement->OnLeftUp();
  f.steps(3);
  EXPECT_NEAR(f.vehicle->transform().euler_angles().y, 6, 0.05f);
}

namespace {

/// The four-ray vehicle over a road ("Path", x from -5 to 5) beside open ground.
struct RoadFixture : HoverFixture<VehicleMovementold> {
  RoadFixture() : HoverFixture(2.0f), run(level_run(world())) {
    Object& road = box("Road", {0, 0.25f, 0}, {10, 0.5f, 400});
    road.set_tag("Path");
    const char* names[] = {"LeftInner", "LeftOuter", "RightInner", "RightOuter"};
    const Vec3 at[] = {{-0.8f, 0, 1.5f}, {-0.8f, 0, -1.5f}, {0.8f, 0, 1.5f}, {0.8f, 0, -1.5f}};
    for (int i = 0; i < 4; ++i) {
      Object& tyre = world().create_object(names[i], vehicle);
      tyre.transform().set_local_position(at[i]);
      tyres[i] = &tyre;
    }
    movement->tyreLeftInner = tyres[0];
    movement->tyreLeftOuter = tyres[1];
    movement->tyreRightInner = tyres[2];
    movement->tyreRightOuter = tyres[3];
    steps(1);
    place(0);
  }
  /// The vehicle's centre at `x`, 1.5 above the road's top, at rest, its PID without history.
  void place(float x) {
    vehicle->transform().set_position({x, 2, 0});
    body->set_velocity({0, 0, 0});
    movement->hoverPID = PIDController{};
  }
  LevelManager& run;
  Object* tyres[4] = {};
};

}  // namespace

TEST(VehicleMovementold, HoversOnlyOverTheRoad) {
  RoadFixture f;
  f.step(1);
  EXPECT_FALSE(f.run.IsFall);
  EXPECT_EQ(f.movement->groundNormal, Vec3(0, 1, 0));
  EXPECT_GT(f.body->velocity().z, 0) << "driven";
  // 1.5 above the road: two sides pull it down by 20 × 1.5 each; the PID starts at 0.
  EXPECT_NEAR(f.body->velocity().y, -2 * 20 * 1.5f * kStep, 1e-3f);
  EXPECT_NEAR(f.movement->gravity.y, -30, 1e-3f);

  // Over the edge with one whole side: the left tyres still on the road is not enough.
  f.place(5.5f);  // left tyres at x 4.7 (road), right tyres at 6.3 (grass)
  f.step(1);
  EXPECT_TRUE(f.run.IsFall) << "both tyres of one side over open ground";
}

TEST(VehicleMovementold, OneTyreOfASideOnTheRoadKeepsTheRunGoing) {
  RoadFixture f;
  // Turned 90 degrees, the inner tyres of each side lead and the outer ones trail across the
  // edge: with the centre at x 4.6, the leading tyres (x 6.1) are off and the trailing (3.1) on.
  f.vehicle->transform().set_euler_angles({0, 90, 0});
  f.place(4.6f);
  f.step(0);
  EXPECT_FALSE(f.run.IsFall);
  EXPECT_FALSE(f.run.IsGameOver);
}

TEST(VehicleMovementold, LeavingTheRoadEndsTheRunOnceAndStopsTheForces) {
  RoadFixture f;
  f.place(20);
  f.body->set_velocity({0, 0, 10});
  f.step(1);
  EXPECT_TRUE(f.run.IsFall);
  EXPECT_TRUE(f.run.IsGameOver);
  EXPECT_EQ(f.movement->groundNormal, Vec3(0, 1, 0));
  // Both sides add the fall acceleration in that last step.
  EXPECT_NEAR(f.body->velocity().y, -2 * 80 * kStep, 1e-3f);

  // From the next step on nothing pushes it: no thrust, no hover, no fall, no slowing.
  const Vec3 v = f.body->velocity();
  f.step(1);
  f.step(0);
  EXPECT_NEAR(f.body->velocity().z, v.z, 1e-4f);
  EXPECT_NEAR(f.body->velocity().y, v.y, 1e-4f);

  // The flags are set once: with the run allowed to go on, leaving again does not stop it.
  f.run.IsGameOver = false;
  f.step(1);
  EXPECT_TRUE(f.run.IsFall);
  EXPECT_FALSE(f.run.IsGameOver);
}

TEST(VehicleMovementold, PedalsDriveInTheStepTheyAreHeld) {
  RoadFixture f;
  f.movement->FwdButtonDown();
  f.step(0);  // the axis reads nothing: the pedal alone drives
  EXPECT_FLOAT_EQ(f.input->thruster, 0) << "the frame's input read came after the step";
  EXPECT_NEAR(f.body->velocity().z, 17 * kStep, 1e-3f);
  f.movement->FwdButtonUp();
  f.movement->BackButtonDown();
  f.place(0);
  f.step(0);
  EXPECT_NEAR(f.body->velocity().z, -17 * kStep, 1e-3f);
  f.movement->BackButtonUp();
  f.place(0);
  f.body->set_velocity({0, 0, 10});
  f.step(0);
  EXPECT_NEAR(f.body->velocity().z, 10 * 0.99f - 1.7f * kStep, 2e-3f) << "let go: the axis value stands";
}

TEST(VehicleMovementold, LeftAndRightTurnTheBodyOneDegreeAFrameLeftWinning) {
  RoadFixture f;
  const float start = f.vehicle->transform().euler_angles().y;
  auto turned = [&] {
    float d = f.vehicle->transform().euler_angles().y - start;
    return d > 180 ? d - 360 : d;
  };
  f.movement->OnLeftDown();
  f.movement->OnRightDown();
  f.step(0);
  f.step(0);
  EXPECT_NEAR(turned(), -2, 0.1f);
  f.movement->OnLeftUp();
  f.step(0);
  f.step(0);
  f.step(0);
  EXPECT_NEAR(turned(), 1, 0.1f);
}

TEST(MotionControl, FacesItsTargetAndDriftsTowardItsFarPoint) {
  testing_support::TestWorld t;
  Object& beacon = t.world().create_object("Beacon");
  beacon.transform().set_position({0, 0, 10});
  Object& drone = t.world().create_object("Drone");
  drone.transform().set_position({0, 5, 0});
  auto& wander = drone.add_component<MotionControl>();
  wander.target = &beacon;
  t.frames(1);
  EXPECT_EQ(wander.startPosition, Vec3(0, 5, 0));
  const size_t logged = log_count();
  t.frames(60, 1.0f / 60);
  const Vec3 moved = drone.transform().position() - Vec3(0, 5, 0);
  EXPECT_NEAR(glm::length(moved), 0.35f * 61 / 60, 0.01f) << "0.35 units a second, a step at a time";
  EXPECT_GT(moved.x, 0);
  EXPECT_GT(moved.z, 0);
  EXPECT_NEAR(moved.x, moved.z, 1e-4f) << "the far point lies on the diagonal";
  EXPECT_GT(moved.y, 0) << "and above";
  EXPECT_GE(log_count() - logged, 60u) << "the distance to the target is logged every frame";
  // It still looks nearly at its target: the turn toward the far point is slow.
  const Vec3 to_target = glm::normalize(beacon.transform().position() - drone.transform().position());
  EXPECT_GT(glm::dot(drone.transform().forward(), to_target), 0.95f);
}
