#pragma once
/// The base of the colliders (box, sphere, capsule, static triangle mesh; see colliders.h).
/// A collider registers itself with the world's `PhysicsWorld` while it is enabled in an active
/// object, and follows its object's transform at every physics step. A collider is static
/// unless a `RigidBody` on its object (or on a parent) moves it. A trigger collider only
/// reports overlaps: nothing bounces off it and ray casts pass through it.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

/// A capsule's long axis, in its object's frame.
enum class Axis { X, Y, Z };
MORWICK_ENUM_NAMES(Axis, "X", "Y", "Z")

/// A collider's shape in its object's frame, sizes already multiplied by the object's scale,
/// and its surface.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  /// Offset from the object's origin.
  Vec3 center{0, 0, 0};
  Vec3 half_extents{0.5f, 0.5f, 0.5f};  ///< box
  float radius = 0.5f;                  ///< sphere, capsule
  float height = 2.0f;                  ///< capsule, end to end (at least 2 × radius)
  Axis axis = Axis::Y;                  ///< capsule
  const std::vector<Vec3>* vertices = nullptr;  ///< mesh, unscaled
  const std::vector<int>* triangles = nullptr;  ///< mesh: three vertex indices per triangle
  Vec3 mesh_scale{1, 1, 1};  ///< mesh
  uint64_t mesh_version = 0;  ///< changes whenever the mesh's data changes
  float friction = 0.5f;    ///< surface
  float bounciness = 0.0f;  ///< surface
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  /// Reports overlaps (`on_trigger_enter/exit`) instead of colliding.
  bool is_trigger = false;
  /// Offset of the shape from the object's origin, in the object's frame.
  Vec3 center{0, 0, 0};
  /// Surface friction, 0 (ice) and up; two surfaces in contact multiply theirs.
  float friction = 0.5f;
  /// 0 (no bounce) to 1 (keeps all its speed).
  float bounciness = 0.0f;

  /// The shape for an object scale of `scale`.
  virtual ColliderShape shape(Vec3 scale) const = 0;

  /// Appends the shape's surface as world-space triangles, wound so that
  /// cross(b - a, c - a) points out of the solid. Spheres and capsules are approximated.
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const;
  /// The rigid body that moves this collider (on its object or a parent), or nullptr.
  RigidBody* attached_rigid_body() const;
  /// True while the physics world knows this collider.
  bool registered() const { return physics_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 protected:
  explicit Collider(ShapeKind kind) : kind_(kind) {}
  /// A shape of `kind` with this collider's centre and surface.
  ColliderShape base_shape(ShapeKind kind, Vec3 scale) const;
  template <class T>
  static void describe_collider(SchemaBuilder<T>& s) {
    s.field("is_trigger", &T::is_trigger)
        .field("center", &T::center)
        .field("friction", &T::friction)
        .field("bounciness", &T::bounciness);
  }

 private:
  friend class PhysicsWorld;
  /// The fields a shape is made from, as written (before the object's scale). The physics
  /// world compares them with those it built from at every step, and builds again on a change.
  struct Fields {
    bool trigger = false;
    Vec3 center{0, 0, 0};
    float friction = 0, bounciness = 0;
    Vec4 own{0, 0, 0, 0};  // the kind's own sizes
    uint64_t version = 0;  // a mesh's
    friend bool operator==(const Fields&, const Fields&) = default;
  };
  Fields fields() const;  // colliders.h: it reads the kind's own fields

  // Next to the fields they are compared with, and small, so that the kind's own fields follow
  // closely: the comparison reads few cache lines.
  const ShapeKind kind_;
  Fields built_fields_;  // its `trigger` is what the built body is
  PhysicsWorld* physics_ = nullptr;
  uint64_t serial_ = 0;  ///< registration order: the stable order of callbacks
};

}  // namespace engine
