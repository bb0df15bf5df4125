/*
 * Turns each kind's sizes, as written in its fields, into a `ColliderShape` for a given object
 * scale. Each `shape` starts from `base_shape`, which sets the centre and surface, then adds its
 * own sizes; box, sphere and capsule sizes are made non-negative, while a mesh passes its scale on
 * unapplied.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(BoxCollider);
MORWICK_ENGINE_COMPONENT(SphereCollider);
MORWICK_ENGINE_COMPONENT(CapsuleCollider);
MORWICK_ENGINE_COMPONENT(MeshCollider);

namespace {
float largest(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

ColliderShape BoxCollider::shape(Vec3 scale) const {
  ColliderShape s = base_shape(ShapeKind::Box, scale);
  s.half_extents = glm::abs(size * scale) * 0.5f;
  return s;
}

void BoxCollider::describe(SchemaBuilder<BoxCollider>& s) {
  describe_collider(s);
  s.field("size", &BoxCollider::size);
}

ColliderShape SphereCollider::shape(Vec3 scale) const {
  ColliderShape s = base_shape(ShapeKind::Sphere, scale);
  // A sphere stays round under an uneven scale by taking the largest factor: radius 0.5 at scale
  // (1, -3, 2) gives 1.5.
  s.radius = std::abs(radius) * largest(scale);
  return s;
}

void SphereCollider::describe(SchemaBuilder<SphereCollider>& s) {
  describe_collider(s);
  s.field("radius", &SphereCollider::radius);
}

ColliderShape CapsuleCollider::shape(Vec3 scale) const {
  const int axis = static_cast<int>(direction);
  const float along = std::abs(scale[axis]);
  // The modulo picks the two axes across the long one: for Y (1) they are Z (2) and X (0).
  const float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
  ColliderShape s = base_shape(ShapeKind::Capsule, scale);
  s.axis = direction;
  s.radius = std::abs(radius) * across;
  // Never shorter than its two caps: radius 0.5 and height 2 along Y at scale (3, 1, 1) give
  // radius 1.5, so the height rises from 2 to 3.
  s.height = std::max(std::abs(height) * along, 2 * s.radius);
  return s;
}

void CapsuleCollider::describe(SchemaBuilder<CapsuleCollider>& s) {
  describe_collider(s);
  s.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::set_mesh(std::vector<Vec3> new_vertices, std::vector<int> new_triangles) {
  vertices = std::move(new_vertices);
  triangles = std::move(new_triangles);
  // New data with the same counts would otherwise yield the same `mesh_version`.
  ++version_;
}

ColliderShape MeshCollider::shape(Vec3 scale) const {
  ColliderShape s = base_shape(ShapeKind::Mesh, scale);
  // Points at this collider's own vectors without copying, so the shape must not outlive the
  // collider.
  s.vertices = &vertices;
  s.triangles = &triangles;
  s.mesh_scale = scale;
  // Fields written directly (a scene file, a scenario) change the sizes if not the version.
  s.mesh_version = (version_ << 40) ^ (static_cast<uint64_t>(vertices.size()) << 20) ^ triangles.size();
  return s;
}

void MeshCollider::describe(SchemaBuilder<MeshCollider>& s) {
  describe_collider(s);
  s.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

}  // namespace engine
