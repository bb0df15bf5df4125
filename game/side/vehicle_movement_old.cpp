/*
 * Drives the vehicle on two pairs of tyre rays. A physics step measures speed, lets held pedals
 * override the thrust, hovers each side, leans with the ground and then propels. Both sides write
 * `groundNormal`, which the lean reads afterwards. Leaving the road raises flags on the level run,
 * and from the next step on `IsGameOver` stops the hovering, leaning and driving.
 */
#include "game/side/vehicle_movement_old.h"

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/data/registry.h"
#include "engine/physics/physics_world.h"
#include "game/flow/level_manager.h"

MORWICK_COMPONENT(VehicleMovementold);

using engine::ForceMode;
using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kTyreRayLength = 100;
constexpr float kTurnRate = 10;  // share of the way to the ground's slope per second

bool on_road(const engine::RaycastHit& hit) {
  // A hit without an object counts as off the road.
  const engine::Object* o = hit.object();
  return o && o->compare_tag("Path");
}
}  // namespace

void VehicleMovementold::describe(engine::SchemaBuilder<VehicleMovementold>& s) {
  describe_hover(s);
  s.field("anim", &VehicleMovementold::anim).optional()
      .field("tyreLeftInner", &VehicleMovementold::tyreLeftInner).required()
      .field("tyreLeftOuter", &VehicleMovementold::tyreLeftOuter).required()
      .field("tyreRightInner", &VehicleMovementold::tyreRightInner).required()
      .field("tyreRightOuter", &VehicleMovementold::tyreRightOuter).required()
      .state("gravity", &VehicleMovementold::gravity)
      .state("groundNormal", &VehicleMovementold::groundNormal)
      .state("Isfwd", &VehicleMovementold::Isfwd)
      .state("IsBck", &VehicleMovementold::IsBck)
      .state("Isright", &VehicleMovementold::Isright)
      .method("FwdButtonDown", &VehicleMovementold::FwdButtonDown)
      .method("FwdButtonUp", &VehicleMovementold::FwdButtonUp)
      .method("BackButtonDown", &VehicleMovementold::BackButtonDown)
      .method("BackButtonUp", &VehicleMovementold::BackButtonUp)
      .method("OnRightDown", &VehicleMovementold::OnRightDown)
      .method("OnRightUp", &VehicleMovementold::OnRightUp)
      .method("ButtonSitPress", &VehicleMovementold::ButtonSitPress)
      .method("ButtonSitUp", &VehicleMovementold::ButtonSitUp);
}

void VehicleMovementold::on_physics_step() {
  measure_speed();
  // The on-screen pedals take over the thrust while held, before this step's forces use it:
  // set after them, the next frame's axis read would wipe them out before any step saw them.
  if (Isfwd)
    input->thruster = 1;
  else if (IsBck)
    input->thruster = -1;
  if (LevelManager::Instance().IsGameOver) return;
  CalculateHover();
  propel(true);
}

void VehicleMovementold::CalculateHover() {
  // Left runs first, so when both sides set a normal the lean uses the right side's.
  hover_side(*tyreLeftInner, *tyreLeftOuter);
  hover_side(*tyreRightInner, *tyreRightOuter);

  // Lean with the ground: keep the heading, take the ground's normal as up.
  const float t = engine::delta_time() * kTurnRate;
  const Vec3 n = groundNormal;
  const Vec3 forward = transform().forward();
  // Removes the part of forward that lies along the normal: with n straight up, (0, 0.6, 0.8)
  // becomes (0, 0, 0.8).
  const Vec3 projected = forward - n * glm::dot(forward, n);
  // Facing straight along the normal leaves no heading to keep, so the rotation is then left
  // alone.
  if (glm::dot(projected, projected) > 1e-8f) {
    const Quat target = engine::look_rotation(projected, n);
    rigidBody->move_rotation(engine::slerp(transform().rotation(), target, t));
  }
  // Roll the body into the turn.
  const Quat roll = glm::angleAxis(glm::radians(-angleOfRoll * input->rudder), engine::kForward);
  // Built from the vehicle's rotation, not the body's own, so the roll does not add up and the
  // body comes back in line when the rudder is 0. Full rudder rolls it 30 degrees by default. The
  // easing below also draws back the turns made in `on_frame`.
  const Quat body_target = transform().rotation() * roll;
  engine::Transform& body = shipBody->transform();
  body.set_rotation(engine::slerp(body.rotation(), body_target, t));
}

void VehicleMovementold::hover_side(engine::Object& inner, engine::Object& outer) {
  const auto mask = engine::LayerMask::everything();
  engine::RaycastHit inner_hit, outer_hit;
  // A ray that hits nothing within its length ends this side's work for the step: no force, and
  // `groundNormal` keeps its last value.
  if (!engine::raycast(inner.transform().position(), -inner.transform().up(), inner_hit, kTyreRayLength, mask)) return;
  if (!engine::raycast(outer.transform().position(), -outer.transform().up(), outer_hit, kTyreRayLength, mask)) return;
  engine::RigidBody& body = *rigidBody;
  // One tyre over the road is enough to hover; height and normal come from the inner ray in either
  // case.
  if (!on_road(inner_hit) && !on_road(outer_hit)) {
    groundNormal = engine::kUp;
    body.add_force(-engine::kUp * fallGravity, ForceMode::Acceleration);
    LevelManager& run = LevelManager::Instance();
    // Both sides can leave the road in the same step; the second finds the flag already set.
    if (!run.IsFall) {
      run.IsFall = true;
      run.IsGameOver = true;
    }
    return;
  }
  const float height = inner_hit.distance;
  groundNormal = glm::normalize(inner_hit.normal);
  // With the defaults at height 3 the error is -1.5 and the proportional term alone gives -1.2,
  // clamped to -1: a push of 300 toward the ground, plus a pull of 60.
  const float p = hoverPID.Seek(hoverHeight, height);
  body.add_force(groundNormal * hoverForce * p, ForceMode::Acceleration);
  gravity = -groundNormal * hoverGravity * height;
  body.add_force(gravity, ForceMode::Acceleration);
}

void VehicleMovementold::on_frame() {
  if (Isleft)
    shipBody->transform().rotate({0, -1, 0});
  else if (Isright)
    shipBody->transform().rotate({0, 1, 0});
}

// The driver figure is decoration: a vehicle without one still drives.
void VehicleMovementold::ButtonSitPress() {
  if (auto* a = optional_ref(anim)) a->set_bool("IsSit", true);
}
void VehicleMovementold::ButtonSitUp() {
  if (auto* a = optional_ref(anim)) a->set_bool("IsSit", false);
}
