/*
 * Turns the stored local pose into world values and world-space writes back into local ones. The
 * tree itself belongs to the objects, so parent and child lookups go through `object_`. World
 * setters convert into the parent's space and write the local field through `change`, which stamps
 * it; children notice the later stamp on their next read.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Transform* Transform::parent() const {
  Object* p = object_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  object_->set_parent(parent ? &parent->object() : nullptr, keep_world);
}

size_t Transform::child_count() const { return object_->child_count(); }
Transform& Transform::child(size_t index) const { return object_->child(index).transform(); }

Transform* Transform::find(std::string_view path) const {
  Object* o = object_->find_child(path);
  return o ? &o->transform() : nullptr;
}

Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

Mat4 Transform::world_matrix() const {
  // With a stamp of 7 above and `matrix_at_` 5, the matrix is composed again. Stamps start at 1,
  // so the first read never passes this test.
  if (chain_stamp() <= matrix_at_) return world_matrix_;
  const Transform* p = parent();
  world_matrix_ = p ? p->world_matrix() * local_matrix() : local_matrix();
  matrix_at_ = change_clock_;
  return world_matrix_;
}

void Transform::list_move() {
  // Keeps this transform on the list once until `take_moves` clears the flag.
  listed_ = true;
  object_->world().moves_.push_back(this);
}

uint64_t Transform::chain_stamp() const {
  uint64_t stamp = changed_;
  for (const Transform* p = parent(); p; p = p->parent()) stamp = std::max(stamp, p->changed_);
  return stamp;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
  const Transform* p = parent();
  change(local_position_, p ? p->inverse_transform_point(world) : world);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return local_rotation_;
  if (chain_stamp() <= rotation_at_) return world_rotation_;
  world_rotation_ = p->rotation() * local_rotation_;
  rotation_at_ = change_clock_;
  return world_rotation_;
}

void Transform::set_rotation(Quat world) {
  const Transform* p = parent();
  // Under a parent yawed 90 degrees, a world yaw of 120 is stored as 30. Normalizing stops
  // rounding error building up over repeated turns.
  change(local_rotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

void Transform::set_position_and_rotation(Vec3 world_position, Quat world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

Vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

Vec3 Transform::transform_point(Vec3 local) const {
  return Vec3(world_matrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

void Transform::translate(Vec3 delta, Space space) {
  // The delta is turned but not scaled, so its length is in world units in both spaces.
  set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
  const Quat q = quat_from_euler(euler_degrees);
  if (space == Space::Self) {
    change(local_rotation_, glm::normalize(local_rotation_ * q));
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // A half turn about Y around (1,0,0) takes (3,0,0) to (-1,0,0): the offset (2,0,0) becomes
  // (-2,0,0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::look_at(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  // A target at this position gives no direction, so the rotation is kept.
  if (glm::length(d) > 1e-6f) set_rotation(look_rotation(d, up));
}

}  // namespace engine
