/*
 * Builds outlines as separate line segments appended to the caller's list, which is never cleared,
 * so several shapes can share it.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

void append_wire_sphere(std::vector<DebugLine>& out, Vec3 centre, float radius, Color color, int segments) {
  segments = std::max(segments, 3);
  const float step = 6.2831853f / static_cast<float>(segments);
  // One circle per plane: (x, y), (y, z), (z, x).
  for (int axis = 0; axis < 3; ++axis) {
    auto point = [&](int i) {
      const float a = step * static_cast<float>(i);
      Vec3 p(0);
      p[axis] = std::cos(a) * radius;
      p[(axis + 1) % 3] = std::sin(a) * radius;
      return centre + p;
    };
    // The last segment ends at point(segments), a full turn from point(0), which closes the
    // circle.
    for (int i = 0; i < segments; ++i) out.push_back({point(i), point(i + 1), color});
  }
}

void append_wire_box(std::vector<DebugLine>& out, Vec3 centre, Vec3 size, Color color) {
  const Vec3 h = size * 0.5f;
  auto corner = [&](int i) {
    // Bits 0, 1 and 2 of i choose the x, y and z sides: corner 5 is (+h.x, -h.y, +h.z).
    return centre + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  };
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) out.push_back({corner(i), corner(i | bit), color});
}

}  // namespace engine
