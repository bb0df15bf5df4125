#pragma once
/// Debug drawing. Physics and navigation never draw: they describe what they would draw to a
/// `DebugDraw`, which the renderer implements. `DebugLines` keeps a plain line list (tests,
/// headless runs, and a renderer that uploads it once per frame).

#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Receives line segments in world space.
class DebugDraw {
 public:
  virtual ~DebugDraw() = default;
  /// One segment from `from` to `to`.
  virtual void line(Vec3 from, Vec3 to, Color color) = 0;
};

/// One segment of a line list.
struct DebugLine {
  Vec3 from;
  Vec3 to;
  Color color;
};

/// A `DebugDraw` that collects the segments in a list.
class DebugLines final : public DebugDraw {
 public:
  void line(Vec3 from, Vec3 to, Color color) override { lines_.push_back({from, to, color}); }
  const std::vector<DebugLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<DebugLine> lines_;
};

}  // namespace engine
