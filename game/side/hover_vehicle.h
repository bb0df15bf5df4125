#pragma once
// What both hover-vehicle movements share: the tuning, the rigid body and driver input taken
// at start, and the propulsion of one physics step (steering damp, sideways cancel, slowing,
// braking, thrust faded toward the terminal speed).

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/physics/rigid_body.h"
#include "game/side/pid_controller.h"
#include "game/side/player_input.h"

class HoverVehicle : public engine::Component {
 public:
  /// Forward speed: the velocity along the vehicle's forward axis, updated each physics step.
  float speed = 0;
  /// Thrust acceleration at full thrust.
  float driveForce = 17;
  /// Velocity factor per step with no forward thrust.
  float slowingVelFactor = 0.99f;
  /// Velocity factor per step while braking.
  float brakingVelFactor = 0.95f;
  /// Body roll at full rudder, degrees.
  float angleOfRoll = 30;
  /// The height the hover controller aims at.
  float hoverHeight = 1.5f;
  /// Hover acceleration at controller output 1.
  float hoverForce = 300;
  /// The height controller.
  PIDController hoverPID;
  /// The visual body turned (and rolled) by the component.
  engine::Ref<engine::Object> shipBody;
  /// The speed at which thrust and drag cancel.
  float terminalVelocity = 100;
  /// Pull toward the ground per unit of height while hovering.
  float hoverGravity = 20;
  /// Downward acceleration while off the ground.
  float fallGravity = 80;
  /// Taken from the same object at start.
  engine::Ref<engine::RigidBody> rigidBody;
  engine::Ref<PlayerInput> input;
  /// `driveForce` / `terminalVelocity`, computed at start.
  float drag = 0;
  /// The left button is held.
  bool Isleft = false;

  void on_start() override;
  void OnLeftDown() { Isleft = true; }
  void OnLeftUp() { Isleft = false; }
  /// The velocity's length over `terminalVelocity`.
  float GetSpeedPercentage() const;

 protected:
  /// `speed` := the velocity along forward.
  void measure_speed();
  /// Steering damp, sideways cancel and slowing; then, unless `grounded` is false, braking and
  /// thrust.
  void propel(bool grounded);

  template <class T>
  static void describe_hover(engine::SchemaBuilder<T>& s) {
    s.state("speed", &HoverVehicle::speed)
        .field("driveForce", &HoverVehicle::driveForce)
        .field("slowingVelFactor", &HoverVehicle::slowingVelFactor)
        .field("brakingVelFactor", &HoverVehicle::brakingVelFactor)
        .field("angleOfRoll", &HoverVehicle::angleOfRoll)
        .field("hoverHeight", &HoverVehicle::hoverHeight)
        .field("hoverForce", &HoverVehicle::hoverForce)
        .field("hoverPID", &HoverVehicle::hoverPID)
        .field("shipBody", &HoverVehicle::shipBody).required()
        .field("terminalVelocity", &HoverVehicle::terminalVelocity)
        .field("hoverGravity", &HoverVehicle::hoverGravity)
        .field("fallGravity", &HoverVehicle::fallGravity)
        .state("rigidBody", &HoverVehicle::rigidBody)
        .state("input", &HoverVehicle::input)
        .state("drag", &HoverVehicle::drag)
        .state("Isleft", &HoverVehicle::Isleft)
        .method("OnLeftDown", &HoverVehicle::OnLeftDown)
        .method("OnLeftUp", &HoverVehicle::OnLeftUp);
  }
};
