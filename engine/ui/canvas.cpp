#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Canvas);

float Canvas::scale_for(Vec2 screen) const {
  const Vec2 ref{std::max(reference_resolution.x, 1.0f), std::max(reference_resolution.y, 1.0f)};
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float lw = std::log2(std::max(screen.x, 1.0f) / ref.x);
  const float lh = std::log2(std::max(screen.y, 1.0f) / ref.y);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::describe(SchemaBuilder<Canvas>& s) {
  s.field("reference_resolution", &Canvas::reference_resolution)
      .field("match", &Canvas::match)
      .field("sort_order", &Canvas::sort_order);
}

}  // namespace engine
