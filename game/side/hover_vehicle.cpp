/*
 * Turns the driver's commands into forces and velocity changes on the rigid body. A physics step
 * must call `measure_speed` before `propel`, whose drag term reads `speed`; both need the
 * references that `on_start` takes.
 */
#include "game/side/hover_vehicle.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/clock.h"

using engine::ForceMode;
using engine::Vec3;

void HoverVehicle::on_start() {
  rigidBody = object().get_component<engine::RigidBody>();
  input = object().get_component<PlayerInput>();
  drag = driveForce / terminalVelocity;
}

float HoverVehicle::GetSpeedPercentage() const { return glm::length(rigidBody->velocity()) / terminalVelocity; }

void HoverVehicle::measure_speed() { speed = glm::dot(rigidBody->velocity(), transform().forward()); }

void HoverVehicle::propel(bool grounded) {
  engine::RigidBody& body = *rigidBody;
  const float dt = engine::fixed_delta_time();
  // Steering sets the turn rate outright: the rudder replaces whatever spin the body had.
  const float rudder = input->rudder;
  body.add_relative_torque({0, rudder - body.angular_velocity().y, 0}, ForceMode::VelocityChange);

  // No drifting: whatever speed there is sideways is taken away within this step.
  const Vec3 right = transform().right();
  const float sideways = glm::dot(body.velocity(), right);
  // Dividing by the step cancels it in one go: 3 units/s sideways over 0.02 s gives 150, which
  // removes 3.
  body.add_force(-right * sideways / dt, ForceMode::Acceleration);

  if (input->thruster <= 0) body.set_velocity(body.velocity() * slowingVelFactor);
  if (!grounded) return;
  if (input->isBraking) body.set_velocity(body.velocity() * brakingVelFactor);
  // With the defaults `drag` is 0.17, so full thrust gives 17 at rest, 8.5 at speed 50 and 0 at
  // 100. The clamp leaves reverse without drag.
  const float propulsion = driveForce * input->thruster - drag * std::clamp(speed, 0.0f, terminalVelocity);
  body.add_force(transform().forward() * propulsion, ForceMode::Acceleration);
}
