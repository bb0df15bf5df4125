#pragma once
/// A waypoint path: the object's children, in order, are its waypoints. A `PathFollower` walks
/// it; moving a child moves its waypoint.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"
#include "engine/render/debug_draw.h"

namespace engine {

class Path final : public Component {
 public:
  /// The number of waypoints (children).
  size_t waypoint_count() const;
  /// World position of waypoint `index` (asserts the index is in range).
  Vec3 waypoint(size_t index) const;
  /// Every waypoint's world position, in order.
  std::vector<Vec3> waypoints() const;
  /// Appends the segments between consecutive waypoints.
  void draw(std::vector<DebugLine>& out, Color color = Color{1, 0.8f, 0, 1}) const;

  static void describe(SchemaBuilder<Path>&) {}
};

}  // namespace engine
