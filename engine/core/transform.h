#pragma once
/// The pose of an object: local position, rotation and scale relative to its parent, and the
/// world pose composed from the chain of parents. Every change takes a stamp from one clock, so
/// a system that keeps a copy of a pose can tell cheaply whether it may have moved. The world
/// matrix and rotation are kept once worked out, and worked out again only when this transform
/// or one above it has a later stamp: a deep chain (a bone of a rig) is composed once, not at
/// every read, and a kept value can never be stale.

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Object;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}

  Object& object() const { return *object_; }
  /// The parent's transform, or nullptr for a root object.
  Transform* parent() const;
  /// Re-parents the object; keeps its world pose unless `keep_world` is false.
  void set_parent(Transform* parent, bool keep_world = true);
  size_t child_count() const;
  Transform& child(size_t index) const;
  /// A descendant by a path of names ("Panel/Close"), or nullptr.
  Transform* find(std::string_view path) const;

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { change(local_position_, p); }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) { change(local_rotation_, glm::normalize(q)); }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) { change(local_scale_, s); }
  Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(Vec3 degrees) { change(local_rotation_, quat_from_euler(degrees)); }

  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  void set_euler_angles(Vec3 degrees) { set_rotation(quat_from_euler(degrees)); }
  void set_position_and_rotation(Vec3 world_position, Quat world_rotation);
  /// Product of the local scales up the chain (exact only without skew).
  Vec3 lossy_scale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  /// Local-to-world matrix.
  Mat4 world_matrix() const;
  Mat4 local_matrix() const;
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return glm::inverse(rotation()) * world; }

  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 euler_degrees, Space space = Space::Self);
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  /// Turns the forward axis toward `target`.
  void look_at(Vec3 target, Vec3 up = kUp);

  /// The change clock: a stamp taken after every change so far.
  static uint64_t change_clock() { return change_clock_; }
  /// The latest stamp of this transform and those above it: greater than a `change_clock()`
  /// read earlier when the world pose may have changed since. Writing the value a transform
  /// already holds is no change (doors settled on their hinge write theirs every frame).
  uint64_t chain_stamp() const;
  /// Stamps a change this transform cannot see itself (its object moved to another parent).
  void mark_changed() {
    changed_ = ++change_clock_;
    if (watched_ && !listed_) list_move();
  }
  /// From now on, the first write after each `World::take_moves` puts this transform on its
  /// world's list of moves. A system that keeps copies of poses watches the transform of each
  /// pose it keeps and every one above it, and then need not look at the others; a watched
  /// object moved to another parent makes its new chain watched too.
  void watch_moves() { watched_ = true; }
  /// True once `watch_moves` was called.
  bool watched() const { return watched_; }

 private:
  friend class World;
  friend class Object;
  void list_move();
  template <class V>
  void change(V& field, const V& value) {
    if (field == value) return;
    field = value;
    mark_changed();
  }
  // One clock for every transform: the engine's objects live on one thread.
  static inline uint64_t change_clock_ = 0;
  Object* object_;
  uint64_t changed_ = ++change_clock_;
  bool watched_ = false;
  bool listed_ = false;  // on the world's list of moves
  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
  // The world values as last worked out, and the clock then (0: never).
  mutable Mat4 world_matrix_{1.0f};
  mutable Quat world_rotation_{1, 0, 0, 0};
  mutable uint64_t matrix_at_ = 0;
  mutable uint64_t rotation_at_ = 0;
};

}  // namespace engine
