#include "backends/bullet/ray_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::bullet {

namespace {
// At most this many cells a side, and this many cells for one item before it is kept aside.
constexpr int kMaxCellsPerSide = 128;
constexpr int kMaxCellsPerItem = 16;
constexpr float kSmallestCell = 1.0f;
// A top cell with more boxes than this gets a finer grid, of about this many boxes a cell and
// at most this many cells a side.
constexpr size_t kCrowdedCell = 24;
constexpr float kBoxesPerFineCell = 3;
constexpr int kMaxFineCellsPerSide = 16;

int cell_of(float v, float origin, float cell, int n) {
  return std::clamp(static_cast<int>(std::floor((v - origin) / cell)), 0, n - 1);
}
}  // namespace

void RayGrid::clear() {
  items_.clear();
  top_ = Level{};
  fine_of_.clear();
  fine_.clear();
  big_.clear();
  stamp_.clear();
}

void RayGrid::fill(Level& level, const std::vector<uint32_t>& indices, std::vector<uint32_t>& too_big) const {
  level.cells.assign(static_cast<size_t>(level.nx) * static_cast<size_t>(level.nz), {});
  for (uint32_t i : indices) {
    const Item& it = items_[i];
    const int x0 = cell_of(it.min.x, level.origin.x, level.cell, level.nx);
    const int x1 = cell_of(it.max.x, level.origin.x, level.cell, level.nx);
    const int z0 = cell_of(it.min.z, level.origin.y, level.cell, level.nz);
    const int z1 = cell_of(it.max.z, level.origin.y, level.cell, level.nz);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerItem) {
      too_big.push_back(i);
      continue;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        level.cells[static_cast<size_t>(z) * static_cast<size_t>(level.nx) + static_cast<size_t>(x)].push_back(i);
  }
}

void RayGrid::build(const std::vector<Item>& items) {
  clear();
  items_ = items;
  stamp_.assign(items_.size(), 0);
  query_ = 0;
  if (items_.empty()) return;
  // Cells about the size of a piece of furniture, over the boxes of all but the largest items.
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Item& it : items_) {
    lo = glm::min(lo, Vec2(it.min.x, it.min.z));
    hi = glm::max(hi, Vec2(it.max.x, it.max.z));
  }
  const Vec2 extent = hi - lo;
  top_.cell = std::max(kSmallestCell, std::max(extent.x, extent.y) / kMaxCellsPerSide);
  top_.origin = lo;
  top_.nx = std::max(1, static_cast<int>(std::ceil(extent.x / top_.cell)));
  top_.nz = std::max(1, static_cast<int>(std::ceil(extent.y / top_.cell)));
  std::vector<uint32_t> all(items_.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  fill(top_, all, big_);

  // Crowded cells: a finer grid each, the boxes it holds spread over it.
  fine_of_.assign(top_.cells.size(), -1);
  for (size_t at = 0; at < top_.cells.size(); ++at) {
    std::vector<uint32_t>& held = top_.cells[at];
    if (held.size() <= kCrowdedCell) continue;
    Fine f;
    const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(held.size()) / kBoxesPerFineCell))),
                                2, kMaxFineCellsPerSide);
    const int x = static_cast<int>(at % static_cast<size_t>(top_.nx)), z = static_cast<int>(at / static_cast<size_t>(top_.nx));
    f.level.origin = top_.origin + Vec2(static_cast<float>(x), static_cast<float>(z)) * top_.cell;
    f.level.cell = top_.cell / static_cast<float>(side);
    f.level.nx = f.level.nz = side;
    fill(f.level, held, f.spanning);
    fine_of_[at] = static_cast<int32_t>(fine_.size());
    fine_.push_back(std::move(f));
    held.clear();
    held.shrink_to_fit();
  }
}

}  // namespace engine::bullet
