#include "engine/render/wall_culling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
/// A wall is at least this wide on two of its axes (smaller boxes hide too little to pay).
constexpr float kOccluderSize = 0.8f;
constexpr float kNothing = std::numeric_limits<float>::infinity();
/// A draw must lie this far behind (in the view's depth) to be hidden: a wall's own faces,
/// read back with rounding, never hide the wall.
constexpr float kDepthMargin = 1e-6f;

/// A cell's index from a coordinate in cells, kept within int's range (a point by the near
/// plane lands far off the view).
int to_cell(float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); }

/// The eight corners of `draw`'s mesh box in clip space.
std::array<Vec4, 8> clip_corners(const Mat4& view_projection, const DrawItem& draw) {
  const Vec3 h = mesh_of(draw.mesh).half_extent;
  const Mat4 m = view_projection * draw.model;
  std::array<Vec4, 8> out;
  for (int i = 0; i < 8; ++i)
    out[static_cast<size_t>(i)] = m * Vec4(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1);
  return out;
}
}  // namespace

bool hides_others(const DrawItem& draw) {
  if (draw.mesh != MeshShape::Box || draw.material.color.a < 0.999f) return false;
  int wide = 0;
  for (int a = 0; a < 3; ++a) wide += glm::length(Vec3(draw.model[a])) >= kOccluderSize ? 1 : 0;
  return wide >= 2;
}

void WallCulling::begin(const Mat4& view_projection) {
  view_projection_ = view_projection;
  depth_.fill(kNothing);
}

void WallCulling::add_wall(const DrawItem& draw, Vec3 eye) {
  const std::array<Vec4, 8> c = clip_corners(view_projection_, draw);
  // A box flat along some axis has no inside to turn faces from (and no inverse).
  if (std::abs(glm::determinant(glm::mat3(draw.model))) < 1e-9f) return;
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(draw.model)));
  const Vec3 centre = Vec3(draw.model[3]);
  const Vec3 h = mesh_of(draw.mesh).half_extent;
  // Each face: the axis it faces along and its side; its corners go round the face.
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      Vec3 local(0);
      local[axis] = side ? 1.0f : -1.0f;
      const Vec3 normal = normals * local;
      const Vec3 face_centre = centre + glm::mat3(draw.model) * (local * h);
      if (glm::dot(normal, eye - face_centre) <= 0) continue;  // turned away: the faces in front hide more
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const int base = side << axis;
      std::array<Vec4, 4> quad{};
      const int round[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (size_t k = 0; k < 4; ++k) quad[k] = c[static_cast<size_t>(base | round[k][0] << u | round[k][1] << v)];
      add_polygon(quad);
    }
}

void WallCulling::add_polygon(const std::array<Vec4, 4>& corners) {
  // Clipped to the near plane (z >= -w), then onto the picture's cells: x and y in cells, z the
  // view's depth.
  std::array<Vec3, 8> p{};
  size_t n = 0;
  for (size_t i = 0; i < 4; ++i) {
    const Vec4 a = corners[i], b = corners[(i + 1) % 4];
    const float da = a.z + a.w, db = b.z + b.w;
    const auto put = [&](Vec4 q) {
      p[n++] = {(q.x / q.w * 0.5f + 0.5f) * kWidth, (q.y / q.w * 0.5f + 0.5f) * kHeight, q.z / q.w};
    };
    if (da >= 0) put(a);
    if ((da >= 0) != (db >= 0)) put(a + (b - a) * (da / (da - db)));
  }
  if (n < 3) return;
  // The polygon's plane (Newell's normal), to read its depth anywhere over it.
  Vec3 normal(0);
  Vec2 low(kNothing), high(-kNothing);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = p[i], b = p[(i + 1) % n];
    normal += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    low = glm::min(low, Vec2(a));
    high = glm::max(high, Vec2(a));
  }
  if (std::abs(normal.z) < 1e-6f) return;  // seen edge on: covers no cell whole
  const float turn = normal.z > 0 ? 1.0f : -1.0f;
  const auto depth_at = [&](float x, float y) { return p[0].z - (normal.x * (x - p[0].x) + normal.y * (y - p[0].y)) / normal.z; };
  if (!std::isfinite(low.x + low.y + high.x + high.y + normal.x + normal.y + normal.z)) return;
  const int x0 = std::max(0, to_cell(std::ceil(low.x))), x1 = std::min(kWidth, to_cell(std::floor(high.x)));
  const int y0 = std::max(0, to_cell(std::ceil(low.y))), y1 = std::min(kHeight, to_cell(std::floor(high.y)));
  if (x1 - x0 < 1 || y1 - y0 < 1) return;
  // Which cell corners lie inside (strictly); a cell is covered when its four corners are.
  const int cw = x1 - x0 + 1;
  inside_.assign(static_cast<size_t>(cw * (y1 - y0 + 1)), 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      bool in = true;
      for (size_t i = 0; i < n && in; ++i) {
        const Vec3 a = p[i], b = p[(i + 1) % n];
        in = turn * ((b.x - a.x) * (static_cast<float>(y) - a.y) - (b.y - a.y) * (static_cast<float>(x) - a.x)) > 0;
      }
      inside_[static_cast<size_t>((y - y0) * cw + (x - x0))] = in ? 1 : 0;
    }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t at = static_cast<size_t>((y - y0) * cw + (x - x0));
      if (!(inside_[at] && inside_[at + 1] && inside_[at + static_cast<size_t>(cw)] && inside_[at + static_cast<size_t>(cw) + 1]))
        continue;
      // The plane is flat over the cell: its farthest point is at a corner.
      const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float far = std::max({depth_at(fx, fy), depth_at(fx + 1, fy), depth_at(fx, fy + 1), depth_at(fx + 1, fy + 1)});
      float& cell = depth_[static_cast<size_t>(y * kWidth + x)];
      cell = std::min(cell, far);
    }
}

bool WallCulling::hidden(const DrawItem& draw) const {
  const std::array<Vec4, 8> c = clip_corners(view_projection_, draw);
  Vec2 low(kNothing), high(-kNothing);
  float nearest = kNothing;
  for (const Vec4& q : c) {
    if (q.w <= 1e-5f || q.z < -q.w) return false;  // reaches behind the camera or its near plane
    const Vec3 ndc = Vec3(q) / q.w;
    low = glm::min(low, Vec2(ndc));
    high = glm::max(high, Vec2(ndc));
    nearest = std::min(nearest, ndc.z);
  }
  const auto cell = [](float ndc, int cells) { return (ndc * 0.5f + 0.5f) * static_cast<float>(cells); };
  if (!std::isfinite(low.x + low.y + high.x + high.y + nearest)) return false;
  const int x0 = to_cell(std::floor(cell(low.x, kWidth))), x1 = to_cell(std::ceil(cell(high.x, kWidth)));
  const int y0 = to_cell(std::floor(cell(low.y, kHeight))), y1 = to_cell(std::ceil(cell(high.y, kHeight)));
  if (x1 <= 0 || y1 <= 0 || x0 >= kWidth || y0 >= kHeight) return false;  // the frustum's to judge
  for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
      if (!(depth_[static_cast<size_t>(y * kWidth + x)] + kDepthMargin < nearest)) return false;
  return true;
}

void WallCulling::cull(const std::vector<DrawItem>& draws, const Mat4& view_projection, Vec3 eye, std::vector<uint32_t>& visible) {
  WallCulling walls;
  walls.begin(view_projection);
  bool any = false;
  for (uint32_t i : visible)
    if (hides_others(draws[i])) {
      walls.add_wall(draws[i], eye);
      any = true;
    }
  if (!any) return;
  std::erase_if(visible, [&](uint32_t i) { return walls.hidden(draws[i]); });
}

}  // namespace engine
