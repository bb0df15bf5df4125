#include "backends/bullet/ray_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::bullet {

namespace {
// At most this many cells a side, and this many cells for one item before it is kept aside.
constexpr int kMaxCellsPerSide = 128;
constexpr int kMaxCellsPerItem = 16;
constexpr float kSmallestCell = 1.0f;
}  // namespace

void RayGrid::clear() {
  items_.clear();
  cells_.clear();
  big_.clear();
  stamp_.clear();
  nx_ = nz_ = 0;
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
  cell_ = std::max(kSmallestCell, std::max(extent.x, extent.y) / kMaxCellsPerSide);
  origin_ = lo;
  nx_ = std::max(1, static_cast<int>(std::ceil(extent.x / cell_)));
  nz_ = std::max(1, static_cast<int>(std::ceil(extent.y / cell_)));
  cells_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_), {});
  auto cell_of = [this](float v, float o, int n) {
    return std::clamp(static_cast<int>(std::floor((v - o) / cell_)), 0, n - 1);
  };
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    const int x0 = cell_of(it.min.x, origin_.x, nx_), x1 = cell_of(it.max.x, origin_.x, nx_);
    const int z0 = cell_of(it.min.z, origin_.y, nz_), z1 = cell_of(it.max.z, origin_.y, nz_);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerItem) {
      big_.push_back(i);
      continue;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x)].push_back(i);
  }
}

}  // namespace engine::bullet
