#pragma once
/// The collider shapes: box, sphere, capsule and static triangle mesh. Sizes are in the
/// object's frame and grow with the object's scale.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// A box of `size` (full edge lengths) around `center`.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  /// Edge lengths in the object's frame.
  Vec3 size{1, 1, 1};

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<BoxCollider>& s);
};

/// A sphere of `radius` around `center` (scaled by the largest scale axis).
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  /// Metres in the object's frame.
  float radius = 0.5f;

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<SphereCollider>& s);
};

/// A capsule along `direction`: `height` end to end, `radius` around the axis.
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ShapeKind::Capsule) {}
  /// Around the axis.
  float radius = 0.5f;
  /// End to end along the axis.
  float height = 2.0f;
  /// The long axis in the object's frame.
  Axis direction = Axis::Y;

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<CapsuleCollider>& s);
};

/// A static triangle mesh: `vertices` in the object's frame and `triangles`, three vertex
/// indices each. Only static and kinematic objects may carry one; on an object with a dynamic
/// rigid body it is reported and left out. Change the data with `set_mesh` (or write the
/// fields and call `mesh_changed`) so the physics world rebuilds it.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(ShapeKind::Mesh) {}
  /// Vertex positions in the object's frame.
  std::vector<Vec3> vertices;
  /// Three indices into `vertices` per triangle.
  std::vector<int> triangles;

  /// Replaces the mesh.
  void set_mesh(std::vector<Vec3> new_vertices, std::vector<int> new_triangles);
  /// Tells the physics world the fields were edited in place.
  void mesh_changed() { ++version_; }

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<MeshCollider>& s);

 private:
  friend class Collider;
  uint64_t version_ = 1;
};

inline Collider::Fields Collider::fields() const {
  Fields f{is_trigger, center, friction, bounciness};
  switch (kind_) {
    case ShapeKind::Box: f.own = Vec4(static_cast<const BoxCollider*>(this)->size, 0); break;
    case ShapeKind::Sphere: f.own.x = static_cast<const SphereCollider*>(this)->radius; break;
    case ShapeKind::Capsule: {
      const auto* c = static_cast<const CapsuleCollider*>(this);
      f.own = Vec4(c->radius, c->height, static_cast<float>(c->direction), 0);
      break;
    }
    case ShapeKind::Mesh: {
      const auto* m = static_cast<const MeshCollider*>(this);
      f.own = Vec4(static_cast<float>(m->vertices.size()), static_cast<float>(m->triangles.size()), 0, 0);
      f.version = m->version_;
      break;
    }
  }
  return f;
}

}  // namespace engine
