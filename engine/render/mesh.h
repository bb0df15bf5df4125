#pragma once
/// Meshes made in code, each of unit size about its object's origin: a box of 1 m, a plane of
/// 1 × 1 m facing up (y), a sphere of 1 m across, a capsule and a cylinder 2 m tall and 1 m
/// across along y, and a quad of 1 × 1 m facing back (-z, toward a camera in front of it).
/// Scale the object to size them. Texture coordinates run in metres of the unscaled mesh.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

enum class MeshShape { Box, Plane, Sphere, Capsule, Cylinder, Quad };
MORWICK_ENUM_NAMES(MeshShape, "Box", "Plane", "Sphere", "Capsule", "Cylinder", "Quad")
inline constexpr int kMeshShapeCount = 6;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

/// A flat face of a mesh: its triangles are `index_count` indices from `first_index`.
struct MeshFace {
  Vec3 centre;
  Vec3 normal;  ///< outward
  uint32_t first_index;
  uint32_t index_count;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
  /// Radius of a sphere about the origin holding every vertex (for culling).
  float radius = 0;
  /// Half the size of the box about the origin holding every vertex (for lighting).
  Vec3 half_extent{0};
  /// Its flat faces, when it is made of nothing else (a box, a plane, a quad); else empty.
  std::vector<MeshFace> faces;
};

/// The mesh of a shape, made on first use.
const MeshData& mesh_of(MeshShape shape);

}  // namespace engine
