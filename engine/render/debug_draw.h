#pragma once
/// Debug lines (collider outlines and the like). Libraries never draw: a system that has lines
/// to show also derives from `DebugDrawSource`, and the renderer, while debug lines are on
/// (the F3 key, or `RenderSystem::set_debug_lines`), asks every such system of the world for its
/// lines once a rendered frame and draws them over the scene. A live component that derives
/// from `DebugDrawSource` is asked too (a marker placed in a scene, an enemy's reach).
///
///   class PhysicsWorld final : public System, public DebugDrawSource {
///     void debug_lines(std::vector<DebugLine>& out) const override { ... out.push_back({a, b, colour}); }
///   };

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct DebugLine {
  Vec3 from;
  Vec3 to;
  Color color = {0.2f, 1.0f, 0.3f, 1};
};

/// Appends a sphere's outline: three circles (about the x, y and z axes) of `segments` lines.
void append_wire_sphere(std::vector<DebugLine>& out, Vec3 centre, float radius, Color color, int segments = 32);
/// Appends the twelve edges of an axis-aligned box of `size` centred on `centre`.
void append_wire_box(std::vector<DebugLine>& out, Vec3 centre, Vec3 size, Color color);

class DebugDrawSource {
 public:
  virtual ~DebugDrawSource() = default;
  /// Appends this frame's lines (world space) to `out`.
  virtual void debug_lines(std::vector<DebugLine>& out) const = 0;
};

}  // namespace engine
