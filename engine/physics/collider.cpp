/*
 * Ties a collider to the physics world while it is enabled, and turns its shape into world-space
 * triangles. The derived kind supplies the shape through the virtual `shape`; `append_triangles`
 * asks for it at scale 1, gets its triangles in the object's frame, moves the points with the
 * world matrix and settles the winding of convex shapes last. The box and capsule helpers
 * therefore need not care which way their faces are wound.
 */
#include "engine/physics/collider.h"

#include <array>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Collider);

void Collider::on_enable() {
  if (auto* physics = world().find_system<PhysicsWorld>()) physics->add(*this);
}

void Collider::on_disable() {
  // Uses the stored pointer instead of a new lookup, so a collider that was never registered has
  // nothing to undo.
  if (physics_) physics_->remove(*this);
}

ColliderShape Collider::base_shape(ShapeKind kind, Vec3 scale) const {
  ColliderShape s;
  s.kind = kind;
  // The scale keeps its sign here, unlike in the sizes: a centre at x = 2 under a scale of -1
  // moves to x = -2. Sizes stay at their defaults until the kind fills them in.
  s.center = center * scale;
  s.friction = friction;
  s.bounciness = bounciness;
  return s;
}

RigidBody* Collider::attached_rigid_body() const { return object().get_component_in_parent<RigidBody>(); }

namespace {

// Rings of a capsule (a sphere when `half_segment` is 0) around `axis`, from pole to pole.
void capsule_triangles(Vec3 center, float radius, float half_segment, int axis, std::vector<Vec3>& points,
                       std::vector<std::array<int, 3>>& tris) {
  constexpr int kSegments = 12;
  constexpr int kCapRings = 3;  // rings between a pole and the equator, equator included
  Vec3 a(0), u(0), v(0);
  a[axis] = 1;
  u[(axis + 1) % 3] = 1;
  v[(axis + 2) % 3] = 1;
  struct Ring {
    float along, r;
  };
  std::vector<Ring> rings;
  // For i = 2, 1, 0 the angle is 60, 30 and 0 degrees, so with radius 1 the rings widen from 0.5
  // to 1. The pole is a single point, added on its own below.
  for (int i = kCapRings - 1; i >= 0; --i) {
    const float phi = glm::radians(90.0f * static_cast<float>(i) / kCapRings);
    rings.push_back({-half_segment - radius * std::sin(phi), radius * std::cos(phi)});
  }
  // A capsule has an equator at each end of its straight part, six rings in all. A sphere has one,
  // already added, so its second cap starts at i = 1: repeating the equator would give triangles
  // without area.
  if (half_segment > 0) {
    for (int i = 0; i < kCapRings; ++i) {
      const float phi = glm::radians(90.0f * static_cast<float>(i) / kCapRings);
      rings.push_back({half_segment + radius * std::sin(phi), radius * std::cos(phi)});
    }
  } else {
    for (int i = 1; i < kCapRings; ++i) {
      const float phi = glm::radians(90.0f * static_cast<float>(i) / kCapRings);
      rings.push_back({radius * std::sin(phi), radius * std::cos(phi)});
    }
  }
  const int bottom = static_cast<int>(points.size());
  points.push_back(center - a * (half_segment + radius));
  const int first_ring = static_cast<int>(points.size());
  for (const Ring& ring : rings)
    for (int s = 0; s < kSegments; ++s) {
      const float t = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      points.push_back(center + a * ring.along + (u * std::cos(t) + v * std::sin(t)) * ring.r);
    }
  const int top = static_cast<int>(points.size());
  points.push_back(center + a * (half_segment + radius));
  const int ring_count = static_cast<int>(rings.size());
  // The modulo closes the ring: segment 12 is segment 0 again.
  auto at = [&](int ring, int s) { return first_ring + ring * kSegments + (s % kSegments); };
  for (int s = 0; s < kSegments; ++s) {
    tris.push_back({bottom, at(0, s), at(0, s + 1)});
    for (int r = 0; r + 1 < ring_count; ++r) {
      tris.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
      tris.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    }
    tris.push_back({top, at(ring_count - 1, s + 1), at(ring_count - 1, s)});
  }
}

void box_triangles(Vec3 center, Vec3 half, std::vector<Vec3>& points, std::vector<std::array<int, 3>>& tris) {
  const int base = static_cast<int>(points.size());
  // Bits 0, 1 and 2 of a corner's number choose +x, +y and +z, so corner 5 is (+x, -y, +z).
  for (int i = 0; i < 8; ++i)
    points.push_back(center + half * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  // Each face as a quad of corner bits; winding is fixed up below.
  static constexpr int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                       {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const auto& f : kFaces) {
    tris.push_back({base + f[0], base + f[1], base + f[2]});
    tris.push_back({base + f[0], base + f[2], base + f[3]});
  }
}

}  // namespace

void Collider::append_triangles(std::vector<Vec3>& vertices, std::vector<int>& triangles) const {
  const ColliderShape s = shape(Vec3(1));
  const Mat4 m = transform().world_matrix();
  std::vector<Vec3> local;
  std::vector<std::array<int, 3>> tris;
  bool convex = true;
  switch (s.kind) {
    case ShapeKind::Box:
      box_triangles(s.center, s.half_extents, local, tris);
      break;
    case ShapeKind::Sphere:
      capsule_triangles(s.center, s.radius, 0, 1, local, tris);
      break;
    case ShapeKind::Capsule:
      // Half the straight part: height 2 and radius 0.5 give 0.5. At 0 the capsule becomes a
      // sphere.
      capsule_triangles(s.center, s.radius, std::max(0.0f, s.height * 0.5f - s.radius), static_cast<int>(s.axis),
                        local, tris);
      break;
    case ShapeKind::Mesh: {
      // A mesh may be hollow or open, so its centre says nothing about which side is out: its
      // triangles keep the winding they came with.
      convex = false;
      if (!s.vertices || !s.triangles) break;
      local = *s.vertices;
      for (Vec3& p : local) p += s.center;
      const auto& idx = *s.triangles;
      const int n = static_cast<int>(local.size());
      // Leftover indices that don't fill a triangle are ignored, and a triangle with an index out
      // of range is dropped, since the winding and any user of the output index the vertices
      // directly.
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] < 0 || idx[i + 1] < 0 || idx[i + 2] < 0 || idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
        tris.push_back({idx[i], idx[i + 1], idx[i + 2]});
      }
      break;
    }
  }
  // Taken before the points are appended: the vectors may already hold other geometry, and local
  // indices start at 0.
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& p : local) vertices.push_back(Vec3(m * Vec4(p, 1.0f)));
  const Vec3 middle = Vec3(m * Vec4(s.center, 1.0f));
  for (auto t : tris) {
    if (convex) {
      // Wind every face outward: its normal points away from the shape's centre.
      const Vec3 a = vertices[base + t[0]], b = vertices[base + t[1]], c = vertices[base + t[2]];
      // Tested in world space, so a mirroring scale is handled too: a box's top face that faces up
      // turns to face down under an x scale of -1, and the swap turns it up again.
      if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle) < 0) std::swap(t[1], t[2]);
    }
    triangles.push_back(base + t[0]);
    triangles.push_back(base + t[1]);
    triangles.push_back(base + t[2]);
  }
}

}  // namespace engine
