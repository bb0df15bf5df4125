#pragma once
/// The collider shapes: box, sphere, capsule and static triangle mesh. Sizes are in the
/// object's frame and grow with the object's scale.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// A box of `size` (full edge lengths) around `center`.
class BoxCollider final : public Collider {
 public:
  /// Edge lengths in the object's frame.
  Vec3 size{1, 1, 1};

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<BoxCollider>& s);
};

/// A sphere of `radius` around `center` (scaled by the largest scale axis).
class SphereCollider final : public Collider {
 public:
  /// Metres in the object's frame.
  float radius = 0.5f;

  ColliderShape shape(Vec3 scale) const override;
  static void describe(SchemaBuilder<SphereCollider>& s);
};

/// A capsule along `direction`: `height` end to end, `radius` around the axis.
class CapsuleCollider final : public Collider {
 public:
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
  uint64_t version_ = 1;
};

}  // namespace engine
