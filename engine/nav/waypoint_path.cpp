/*
 * Reads the waypoints from the object's children anew on each call and keeps no copy, so children
 * added, removed or moved count at once.
 */
#include "engine/nav/waypoint_path.h"

#include "engine/core/assert.h"
#include "engine/core/object.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Path);

size_t Path::waypoint_count() const { return object().child_count(); }

Vec3 Path::waypoint(size_t index) const {
  MORWICK_ASSERT(index < waypoint_count(), "waypoint index out of range: check waypoint_count() first");
  return object().child(index).transform().position();
}

std::vector<Vec3> Path::waypoints() const {
  std::vector<Vec3> out;
  for (size_t i = 0; i < waypoint_count(); ++i) out.push_back(waypoint(i));
  return out;
}

void Path::draw(std::vector<DebugLine>& out, Color color) const {
  // Starts at 1, so fewer than two waypoints draw nothing; three draw two segments, with none from
  // last to first.
  for (size_t i = 1; i < waypoint_count(); ++i) out.push_back({waypoint(i - 1), waypoint(i), color});
}

}  // namespace engine
