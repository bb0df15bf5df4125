/*
 * Builds each shape's vertices, triangles, bounds and flat faces on the first call of mesh_of,
 * then serves the same tables from then on. A switch picks a recipe per shape and drives a
 * Builder: flat shapes go through face, round ones through revolve and cap. All of them add points
 * by vertex, which grows the bounds, and triangles by triangle, which settles the winding.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  // Returns the new vertex's index. Each position also widens the radius and the half extent that
  // world_box uses, so a vertex added any other way could leave the bounds too small. The normal
  // may have any length but zero.
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, glm::normalize(n), uv});
    mesh.radius = std::max(mesh.radius, glm::length(p));
    mesh.half_extent = glm::max(mesh.half_extent, glm::abs(p));
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  /// A triangle, turned so that it is counter-clockwise seen from outside (its normals' side).
  /// With x right, y up and z forward, such a triangle's cross product points inward.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh.vertices;
    const Vec3 n = v[a].normal + v[b].normal + v[c].normal;
    const Vec3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(cr, n) > 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  /// A flat face of size `size` centred at `c` with outward normal `n`; `up` lies in the face.
  void face(Vec3 c, Vec3 n, Vec3 up, Vec2 size) {
    // `n` and `up` must be unit and at right angles, or the face is skewed or missized. For the
    // box's top, n (0, 1, 0) and up (0, 0, 1) give right (1, 0, 0) and corner a at (-0.5, 0.5,
    // -0.5).
    const Vec3 right = glm::cross(n, up);
    const Vec3 u = right * size.x * 0.5f, w = up * size.y * 0.5f;
    const uint32_t a = vertex(c - u - w, n, {0, 0});
    const uint32_t b = vertex(c + u - w, n, {size.x, 0});
    const uint32_t d = vertex(c + u + w, n, {size.x, size.y});
    const uint32_t e = vertex(c - u + w, n, {0, size.y});
    // Taken before the quad adds its 6 indices, so a box's faces start at 0, 6, 12 and so on;
    // lit_faces joins neighbouring faces only when they follow on like this.
    const auto first = static_cast<uint32_t>(mesh.indices.size());
    quad(a, b, d, e);
    mesh.faces.push_back({c, n, first, static_cast<uint32_t>(mesh.indices.size()) - first});
  }
  /// A ring strip of a surface of revolution about y: `profile` gives (radius, y, normal
  /// radius part, normal y part) per row.
  void revolve(const std::vector<Vec4>& profile, int segments, float v_scale) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t r = 0; r < profile.size(); ++r) {
      // The last column repeats the first one's place with its own u, so the texture does not run
      // backwards across the seam.
      for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 dir{std::cos(a), 0, std::sin(a)};
        const Vec4 p = profile[r];
        vertex(dir * p.x + Vec3(0, p.y, 0), dir * p.z + Vec3(0, p.w, 0),
               {static_cast<float>(s) / static_cast<float>(segments) * kPi, p.y * v_scale});
      }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = first + r * row + s;
        const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[a + row].position;
        // Rows that shrink to a pole make one triangle, not two.
        if (glm::length(Vec2(pa.x, pa.z)) < 1e-6f) {
          triangle(a, a + row, a + row + 1);
        } else if (glm::length(Vec2(pb.x, pb.z)) < 1e-6f) {
          triangle(a, a + 1, a + row);
        } else {
          quad(a, a + 1, a + row + 1, a + row);
        }
      }
  }
  // A fan with rim vertices of its own: sharing the side's would blend the normals and round off
  // the edge.
  void cap(float y, float radius, int segments, float facing) {
    const uint32_t centre = vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, facing, 0},
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) triangle(centre, first + s, first + s + 1);
  }
  MeshData mesh;
};

// Rows run from low to high with both ends included, so 8 rings give 9 rows, 11.25 degrees apart.
std::vector<Vec4> hemisphere_rows(float centre_y, float r, int rings, bool top) {
  std::vector<Vec4> rows;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float phi = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;  // latitude
    rows.push_back({std::cos(phi) * r, centre_y + std::sin(phi) * r, std::cos(phi), std::sin(phi)});
  }
  return rows;
}

MeshData make(MeshShape shape) {
  Builder b;
  constexpr int kSegments = 24;
  switch (shape) {
    case MeshShape::Box:
      b.face({0, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1});
      b.face({0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, {1, 1});
      b.face({0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1});
      b.face({-0.5f, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 1});
      b.face({0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, {1, 1});
      b.face({0, 0, -0.5f}, {0, 0, -1}, {0, 1, 0}, {1, 1});
      break;
    case MeshShape::Plane:
      b.face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1});
      break;
    case MeshShape::Quad:
      b.face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 1});
      break;
    case MeshShape::Sphere: {
      std::vector<Vec4> rows = hemisphere_rows(0, 0.5f, 8, false);
      const auto top = hemisphere_rows(0, 0.5f, 8, true);
      // Both halves hold the equator; skipping one copy avoids a strip of no height.
      rows.insert(rows.end(), top.begin() + 1, top.end());
      b.revolve(rows, kSegments, 1);
      break;
    }
    case MeshShape::Capsule: {
      std::vector<Vec4> rows = hemisphere_rows(-0.5f, 0.5f, 6, false);
      const auto top = hemisphere_rows(0.5f, 0.5f, 6, true);
      // Here both equators stay, at y -0.5 and 0.5: the strip between them is the straight side.
      rows.insert(rows.end(), top.begin(), top.end());
      b.revolve(rows, kSegments, 1);
      break;
    }
    case MeshShape::Cylinder:
      b.revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments, 1);
      b.cap(1, 0.5f, kSegments, 1);
      b.cap(-1, 0.5f, kSegments, -1);
      break;
  }
  // lit_faces draws nothing but the listed faces when there are some, so a mesh with other
  // triangles must keep the list empty.
  if (shape != MeshShape::Box && shape != MeshShape::Plane && shape != MeshShape::Quad) b.mesh.faces.clear();
  return b.mesh;
}
}  // namespace

// The shape's value indexes the table, so a new shape needs a raised kMeshShapeCount, and a case
// in make, without which its mesh stays empty.
const MeshData& mesh_of(MeshShape shape) {
  static const std::array<MeshData, kMeshShapeCount> meshes = [] {
    std::array<MeshData, kMeshShapeCount> all;
    for (int i = 0; i < kMeshShapeCount; ++i) all[static_cast<size_t>(i)] = make(static_cast<MeshShape>(i));
    return all;
  }();
  return meshes[static_cast<size_t>(shape)];
}

}  // namespace engine
