#pragma once
// A marker for level builders: a white metre cube where its object stands, drawn with the
// debug lines (F3). It does nothing in play.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/render/debug_draw.h"

class DrawGizmos final : public engine::Component, public engine::DebugDrawSource {
 public:
  /// The cube's edges, white, 1 × 1 × 1 m, at the object's position.
  void debug_lines(std::vector<engine::DebugLine>& out) const override;

  static void describe(engine::SchemaBuilder<DrawGizmos>&) {}
};
