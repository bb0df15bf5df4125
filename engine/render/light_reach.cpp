#include "engine/render/light_reach.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldBox world_box(const DrawItem& draw) {
  const Vec3 half = mesh_of(draw.mesh).half_extent;
  // Each world axis takes the absolute share of every local axis (the box may be turned).
  const glm::mat3 m(draw.model);
  const Vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
  return {Vec3(draw.model[3]), extent};
}

bool light_reaches(const LightItem& light, const WorldBox& box) {
  if (light.type == LightType::Directional) return true;
  const Vec3 nearest = glm::clamp(light.position, box.centre - box.half, box.centre + box.half);
  const Vec3 gap = nearest - light.position;
  if (glm::dot(gap, gap) >= light.range * light.range) return false;
  if (light.type != LightType::Spot) return true;
  const Vec3 v = box.centre - light.position;
  const float along = glm::dot(v, light.direction);
  // A cone narrower than a half-space shines only ahead of its tip: a box wholly behind is dark.
  const float depth = glm::dot(box.half, glm::abs(light.direction));
  if (light.cos_outer > 0 && along < -depth) return false;
  // The cone against the sphere about the box: outside when the sphere's centre lies further
  // from the cone's surface than its radius (never more than the true distance, so a box
  // that the cone touches is always kept).
  const float radius = glm::length(box.half);
  const float across = glm::length(v - along * light.direction);
  const float cos_edge = std::clamp(light.cos_outer, -1.0f, 1.0f);
  const float sin_edge = std::sqrt(1 - cos_edge * cos_edge);
  return across * cos_edge - along * sin_edge <= radius;
}

void light_pieces(const WorldBox& box, const std::vector<LightItem>& lights, float cell, std::vector<LitPiece>& out,
                  const std::function<bool(size_t, const WorldBox&)>& blocked) {
  out.clear();
  const size_t n = std::min<size_t>(lights.size(), 32);
  const auto reaching = [&](const WorldBox& b) {
    uint32_t mask = 0;
    for (size_t i = 0; i < n; ++i)
      if (light_reaches(lights[i], b) && !(blocked && blocked(i, b))) mask |= 1u << i;
    return mask;
  };
  const auto cuts = [cell](float half) {
    return cell > 0 ? std::clamp(static_cast<int>(std::ceil(2 * half / cell - 0.01f)), 1, 64) : 1;
  };
  const int nx = cuts(box.half.x), nz = cuts(box.half.z);
  if (nx == 1 && nz == 1) {
    out.push_back({{-LitPiece::kUnbounded, LitPiece::kUnbounded, -LitPiece::kUnbounded, LitPiece::kUnbounded}, reaching(box)});
    return;
  }
  const Vec3 low = box.centre - box.half;
  const float sx = 2 * box.half.x / static_cast<float>(nx), sz = 2 * box.half.z / static_cast<float>(nz);
  // The outer edges stay unbounded: the cut is only ever between two pieces, never at the
  // surface's own edge, where rounding could shave off a row of pixels.
  const auto edge = [](int i, int count, float start, float size) {
    if (i <= 0) return -LitPiece::kUnbounded;
    if (i >= count) return LitPiece::kUnbounded;
    return start + size * static_cast<float>(i);
  };
  for (int z = 0; z < nz; ++z) {
    const size_t row = out.size();
    for (int x = 0; x < nx; ++x) {
      const WorldBox piece{low + Vec3((static_cast<float>(x) + 0.5f) * sx, box.half.y, (static_cast<float>(z) + 0.5f) * sz),
                           {sx * 0.5f, box.half.y, sz * 0.5f}};
      const uint32_t mask = reaching(piece);
      if (out.size() > row && out.back().lights == mask) {
        out.back().bounds.y = edge(x + 1, nx, low.x, sx);
        continue;
      }
      out.push_back({{edge(x, nx, low.x, sx), edge(x + 1, nx, low.x, sx), edge(z, nz, low.z, sz), edge(z + 1, nz, low.z, sz)}, mask});
    }
  }
}

void lit_faces(const DrawItem& draw, uint32_t piece_lights, const std::vector<LightItem>& lights, Vec3 eye,
               std::vector<FaceRun>& out) {
  out.clear();
  const MeshData& mesh = mesh_of(draw.mesh);
  if (mesh.faces.empty()) {
    out.push_back({0, static_cast<uint32_t>(mesh.indices.size()), piece_lights});
    return;
  }
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(draw.model)));
  // A mirrored mesh turns its triangles over: which side is culled is then not the normal's.
  const bool mirrored = glm::determinant(glm::mat3(draw.model)) < 0;
  const size_t n = std::min<size_t>(lights.size(), 32);
  for (const MeshFace& face : mesh.faces) {
    const Vec3 normal = normals * face.normal;
    const Vec3 centre = Vec3(draw.model * Vec4(face.centre, 1));
    if (!mirrored && glm::dot(normal, eye - centre) <= 0) continue;
    uint32_t mask = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!(piece_lights & (1u << i))) continue;
      const LightItem& l = lights[i];
      const float facing = l.type == LightType::Directional ? -glm::dot(normal, l.direction) : glm::dot(normal, l.position - centre);
      if (facing > 0) mask |= 1u << i;
    }
    if (!out.empty() && out.back().lights == mask && out.back().first_index + out.back().index_count == face.first_index) {
      out.back().index_count += face.index_count;
      continue;
    }
    out.push_back({face.first_index, face.index_count, mask});
  }
}

}  // namespace engine
