/*
 * Each physics step measures forward speed, casts the ground ray, applies hover or fall forces and
 * then drives. The ray must come before `propel`, which takes its result and skips braking and
 * thrust in the air.
 */
#include "game/side/vehicle_movement.h"

#include <glm/geometric.hpp>

#include "engine/data/registry.h"
#include "engine/physics/physics_world.h"

MORWICK_COMPONENT(VehicleMovement);

using engine::ForceMode;
using engine::Vec3;

void VehicleMovement::describe(engine::SchemaBuilder<VehicleMovement>& s) {
  describe_hover(s);
  s.field("maxGroundDist", &VehicleMovement::maxGroundDist)
      .field("whatIsGround", &VehicleMovement::whatIsGround)
      .state("isOnGround", &VehicleMovement::isOnGround);
}

void VehicleMovement::on_physics_step() {
  measure_speed();
  CalculateHover();
  propel(isOnGround);
}

void VehicleMovement::CalculateHover() {
  engine::RaycastHit hit;
  const Vec3 down = -transform().up();
  // The default mask selects no layer, so a scene has to set `whatIsGround` for the vehicle to
  // hover.
  isOnGround = engine::raycast(transform().position(), down, hit, maxGroundDist, whatIsGround);
  engine::RigidBody& body = *rigidBody;
  if (isOnGround) {
    const float height = hit.distance;
    const Vec3 normal = glm::normalize(hit.normal);
    const float p = hoverPID.Seek(hoverHeight, height);
    body.add_force(normal * hoverForce * p, ForceMode::Acceleration);
    // At height 1 with the defaults, the proportional term alone gives 0.4, so 120 up against a
    // pull of 20.
    body.add_force(-normal * hoverGravity * height, ForceMode::Acceleration);
  } else {
    body.add_force(-engine::kUp * fallGravity, ForceMode::Acceleration);
  }
}

void VehicleMovement::on_frame() {
  if (Isleft) shipBody->transform().rotate({0, 2, 0});
}
