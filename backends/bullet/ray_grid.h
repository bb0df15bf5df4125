#pragma once
// A grid over the ground plane (x, z) of the boxes of colliders that stand still, for ray
// casts: a ray walks the cells it crosses nearest first and stops as soon as the closest hit
// found lies before the next cell. Boxes too large for the grid (floors, long walls) are kept
// aside and offered to every ray. A cell crowded with boxes (a room full of clutter) holds a
// finer grid of its own, walked the same way while the ray is inside it. The backend rebuilds
// the grid when enough colliders have moved, appeared or gone; until then it tests those one
// by one.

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
  // A grid of `nx` × `nz` square cells from `origin`; a cell's index is z × nx + x.
  struct Level {
    Vec2 origin{0, 0};
    float cell = 1;
    int nx = 0, nz = 0;
    std::vector<std::vector<uint32_t>> cells;  // item indices
  };
  // A crowded cell of the top level: a finer grid over it, and the boxes too large for that
  // grid, offered whenever the ray enters the cell.
  struct Fine {
    Level level;
    std::vector<uint32_t> spanning;
  };

  void fill(Level& level, const std::vector<uint32_t>& indices, std::vector<uint32_t>& too_big) const;
  template <class Visit>
  void offer(uint32_t index, Vec3 from, Vec3 inverse, float& best, Visit& visit) const;
  // Walks `level`'s cells along the segment between fractions `t0` and `t1`; false once a hit
  // before the next cell ends the whole query.
  template <bool kTop, class Visit>
  bool walk(const Level& level, Vec3 from, Vec3 d, Vec3 inverse, float t0, float t1, float& best,
            Visit& visit) const;

  std::vector<Item> items_;
  Level top_;
  std::vector<int32_t> fine_of_;  // per top cell: its finer grid in `fine_`, or -1
  std::vector<Fine> fine_;
  std::vector<uint32_t> big_;
  mutable std::vector<uint32_t> stamp_;  // last query that offered the item
  mutable uint32_t query_ = 0;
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
  const Vec3 inverse = inverse_direction(d);
  for (uint32_t i : big_) offer(i, from, inverse, best, visit);
  if (top_.nx == 0) return;
  walk<true>(top_, from, d, inverse, 0.0f, best, best, visit);
}

template <bool kTop, class Visit>
bool RayGrid::walk(const Level& level, Vec3 from, Vec3 d, Vec3 inverse, float t0, float t1, float& best,
                   Visit& visit) const {
  // Copied out so that they stay in registers while `visit` runs.
  const Vec2 origin = level.origin;
  const float cell = level.cell;
  const int nx = level.nx, nz = level.nz;
  const std::vector<uint32_t>* cells = level.cells.data();
  // Clip the segment to the top level on x and z; a finer level is walked over the stretch its
  // top cell was entered for, however short (a ray across the cell's corner still offers its boxes).
  if constexpr (kTop) {
    const float lo[2] = {origin.x, origin.y};
    const float hi[2] = {origin.x + cell * static_cast<float>(nx),
                         origin.y + cell * static_cast<float>(nz)};
    const float p[2] = {from.x, from.z}, v[2] = {d.x, d.z};
    for (int a = 0; a < 2; ++a) {
      if (v[a] == 0) {
        if (p[a] < lo[a] || p[a] > hi[a]) return true;
        continue;
      }
      float ta = (lo[a] - p[a]) / v[a], tb = (hi[a] - p[a]) / v[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
    }
    if (t0 > t1) return true;
  }

  // Walk the cells (Amanatides and Woo).
  const float inf = std::numeric_limits<float>::infinity();
  const float sx = from.x + d.x * t0, sz = from.z + d.z * t0;
  int cx = std::clamp(static_cast<int>(std::floor((sx - origin.x) / cell)), 0, nx - 1);
  int cz = std::clamp(static_cast<int>(std::floor((sz - origin.y) / cell)), 0, nz - 1);
  const int step_x = d.x > 0 ? 1 : -1, step_z = d.z > 0 ? 1 : -1;
  float next_x = inf, next_z = inf;
  if (d.x != 0) next_x = (origin.x + static_cast<float>(cx + (d.x > 0 ? 1 : 0)) * cell - from.x) / d.x;
  if (d.z != 0) next_z = (origin.y + static_cast<float>(cz + (d.z > 0 ? 1 : 0)) * cell - from.z) / d.z;
  const float delta_x = d.x != 0 ? cell / std::abs(d.x) : inf;
  const float delta_z = d.z != 0 ? cell / std::abs(d.z) : inf;
  float entered = t0;
  for (;;) {
    const size_t at = static_cast<size_t>(cz) * static_cast<size_t>(nx) + static_cast<size_t>(cx);
    const float leave = std::min(next_x, next_z);
    for (uint32_t i : cells[at]) offer(i, from, inverse, best, visit);
    if constexpr (kTop) {
      if (const int32_t fine = fine_.empty() ? -1 : fine_of_[at]; fine >= 0) {
        const Fine& f = fine_[static_cast<size_t>(fine)];
        for (uint32_t i : f.spanning) offer(i, from, inverse, best, visit);
        if (!walk<false>(f.level, from, d, inverse, entered, std::min(leave, t1), best, visit)) return false;
      }
    }
    // Whatever lies in later cells is entered only after this cell is left.
    if (best <= leave) return false;
    if (leave >= t1) return true;
    entered = leave;
    if (next_x < next_z) {
      cx += step_x;
      next_x += delta_x;
    } else {
      cz += step_z;
      next_z += delta_z;
    }
    if (cx < 0 || cz < 0 || cx >= nx || cz >= nz) return true;
  }
}

}  // namespace engine::bullet
