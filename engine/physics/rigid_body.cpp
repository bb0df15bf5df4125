/*
 * Connects a body component to the physics world and works with or without one. Enabling registers
 * the body if the world has a PhysicsWorld. Reads prefer the simulated velocity and fall back to
 * the stored members. Velocity setters write the stored value first, then forward it, while
 * forces, torques and wake-ups are dropped when physics_ is null.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(RigidBody);

void RigidBody::on_enable() {
  if (auto* physics = world().find_system<PhysicsWorld>()) physics->add(*this);
}

void RigidBody::on_disable() {
  if (physics_) physics_->remove(*this);
}

Vec3 RigidBody::velocity() const {
  Vec3 linear, angular;
  if (physics_ && physics_->body_velocity(*this, linear, angular)) return linear;
  return velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
  // Stored even when physics_ is null, so velocity() still returns it while the body is not
  // simulated.
  velocity_ = v;
  // The backend call takes both velocities, so the current spin is read back and passed along;
  // otherwise setting the linear part would overwrite it.
  if (physics_) physics_->set_body_velocity(*this, v, angular_velocity());
}

Vec3 RigidBody::angular_velocity() const {
  Vec3 linear, angular;
  if (physics_ && physics_->body_velocity(*this, linear, angular)) return angular;
  return angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  if (physics_) physics_->set_body_velocity(*this, velocity(), w);
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
  if (physics_) physics_->add_body_force(*this, force, mode);
}

void RigidBody::add_torque(Vec3 torque, ForceMode mode) {
  if (physics_) physics_->add_body_torque(*this, torque, mode);
}

void RigidBody::add_relative_torque(Vec3 torque, ForceMode mode) {
  // Rotating by the body's orientation turns the local torque into world space: with the body
  // turned 90 degrees about z, (1, 0, 0) becomes (0, 1, 0).
  add_torque(transform().rotation() * torque, mode);
}

// Only the transform is written here; the physics world picks up the change when it next steps.
void RigidBody::move_position(Vec3 position) { transform().set_position(position); }

void RigidBody::move_rotation(Quat rotation) { transform().set_rotation(rotation); }

bool RigidBody::is_sleeping() const { return physics_ && physics_->body_sleeping(*this); }

void RigidBody::wake_up() {
  if (physics_) physics_->wake_body(*this);
}

void RigidBody::describe(SchemaBuilder<RigidBody>& s) {
  s.field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angular_drag", &RigidBody::angular_drag)
      .field("use_gravity", &RigidBody::use_gravity)
      .field("is_kinematic", &RigidBody::is_kinematic)
      .field("constraints", &RigidBody::constraints)
      .property<Vec3>(
          "velocity", [](const RigidBody& b) { return b.velocity(); }, [](RigidBody& b, Vec3 v) { b.set_velocity(v); },
          false)
      .property<Vec3>(
          "angular_velocity", [](const RigidBody& b) { return b.angular_velocity(); },
          [](RigidBody& b, Vec3 v) { b.set_angular_velocity(v); }, false)
      .method("add_force", &RigidBody::add_force)
      .method("add_relative_torque", &RigidBody::add_relative_torque)
      .method("freeze_all", &RigidBody::freeze_all)
      .method("wake_up", &RigidBody::wake_up);
}

}  // namespace engine
