#pragma once
// A uniform grid over the ground plane (x, z) of the boxes of colliders that stand still, for
// ray casts: a ray walks the cells it crosses nearest first and stops as soon as the closest
// hit found lies before the next cell. Boxes too large for the grid (floors, long walls) are
// kept aside and offered to every ray. The backend rebuilds the grid when enough colliders
// have moved, appeared or gone; until then it tests those one by one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace engine::bullet {

/// True when the segment `from` + t·d, t in 0..`best`, enters the box `lo`..`hi`; `inverse`
/// holds 1/d per axis (±infinity where d is 0).
inline bool segment_enters_box(Vec3 from, Vec3 inverse, Vec3 lo, Vec3 hi, float best) {
  float near = 0, far = best;
  for (int a = 0; a < 3; ++a) {
    float t1 = (lo[a] - from[a]) * inverse[a];
    float t2 = (hi[a] - from[a]) * inverse[a];
    if (t1 > t2) std::swap(t1, t2);
    // A zero direction gives ±inf (or NaN on the boundary, which counts as inside).
    if (t1 > near) near = t1;
    if (t2 < far) far = t2;
    if (near > far) return false;
  }
  return true;
}

/// 1/d per axis, infinity where d is 0.
inline Vec3 inverse_direction(Vec3 d) {
  const float inf = std::numeric_limits<float>::infinity();
  return {d.x != 0 ? 1 / d.x : inf, d.y != 0 ? 1 / d.y : inf, d.z != 0 ? 1 / d.z : inf};
}

class RayGrid {
 public:
  struct Item {
    uint32_t id;
    Vec3 min, max;
  };

  /// Replaces the contents.
  void build(const std::vector<Item>& items);
  void clear();
  size_t size() const { return items_.size(); }

  /// Calls `visit(id)` for each item whose box the segment `from`..`to` enters before the
  /// fraction `best` (0..1), nearest cells first, each item at most once; `visit` may lower
  /// `best` (a closer hit), which ends the walk early.
  template <class Visit>
  void query(Vec3 from, Vec3 to, float& best, Visit&& visit) const;

 private:
  template <class Visit>
  void offer(uint32_t index, Vec3 from, Vec3 inverse, float& best, Visit& visit) const;

  std::vector<Item> items_;
  std::vector<std::vector<uint32_t>> cells_;  // item indices
  std::vector<uint32_t> big_;
  mutable std::vector<uint32_t> stamp_;  // last query that offered the item
  mutable uint32_t query_ = 0;
  Vec2 origin_{0, 0};
  float cell_ = 1;
  int nx_ = 0, nz_ = 0;
};

template <class Visit>
void RayGrid::offer(uint32_t index, Vec3 from, Vec3 inverse, float& best, Visit& visit) const {
  if (stamp_[index] == query_) return;
  stamp_[index] = query_;
  const Item& item = items_[index];
  if (segment_enters_box(from, inverse, item.min, item.max, best)) visit(item.id);
}

template <class Visit>
void RayGrid::query(Vec3 from, Vec3 to, float& best, Visit&& visit) const {
  if (items_.empty()) return;
  if (++query_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    query_ = 1;
  }
  const Vec3 d = to - from;
  const float inf = std::numeric_limits<float>::infinity();
  const Vec3 inverse = inverse_direction(d);
  for (uint32_t i : big_) offer(i, from, inverse, best, visit);
  if (nx_ == 0) return;

  // Clip the segment to the grid on x and z.
  float t0 = 0, t1 = best;
  const float lo[2] = {origin_.x, origin_.y};
  const float hi[2] = {origin_.x + cell_ * static_cast<float>(nx_), origin_.y + cell_ * static_cast<float>(nz_)};
  const float p[2] = {from.x, from.z}, v[2] = {d.x, d.z};
  for (int a = 0; a < 2; ++a) {
    if (v[a] == 0) {
      if (p[a] < lo[a] || p[a] > hi[a]) return;
      continue;
    }
    float ta = (lo[a] - p[a]) / v[a], tb = (hi[a] - p[a]) / v[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return;

  // Walk the cells (Amanatides and Woo).
  const float sx = from.x + d.x * t0, sz = from.z + d.z * t0;
  int cx = std::clamp(static_cast<int>(std::floor((sx - origin_.x) / cell_)), 0, nx_ - 1);
  int cz = std::clamp(static_cast<int>(std::floor((sz - origin_.y) / cell_)), 0, nz_ - 1);
  const int step_x = d.x > 0 ? 1 : -1, step_z = d.z > 0 ? 1 : -1;
  float next_x = inf, next_z = inf;
  if (d.x != 0) next_x = (origin_.x + static_cast<float>(cx + (d.x > 0 ? 1 : 0)) * cell_ - from.x) / d.x;
  if (d.z != 0) next_z = (origin_.y + static_cast<float>(cz + (d.z > 0 ? 1 : 0)) * cell_ - from.z) / d.z;
  const float delta_x = d.x != 0 ? cell_ / std::abs(d.x) : inf;
  const float delta_z = d.z != 0 ? cell_ / std::abs(d.z) : inf;
  for (;;) {
    for (uint32_t i : cells_[static_cast<size_t>(cz) * static_cast<size_t>(nx_) + static_cast<size_t>(cx)])
      offer(i, from, inverse, best, visit);
    const float leave = std::min(next_x, next_z);
    // Whatever lies in later cells is entered only after this cell is left.
    if (best <= leave || leave >= t1) return;
    if (next_x < next_z) {
      cx += step_x;
      next_x += delta_x;
    } else {
      cz += step_z;
      next_z += delta_z;
    }
    if (cx < 0 || cz < 0 || cx >= nx_ || cz >= nz_) return;
  }
}

}  // namespace engine::bullet
