/*
 * Works out the pixels per canvas unit and tells the UI system, where one exists, when the canvas
 * comes and goes.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/ui/ui_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Canvas);

float Canvas::scale_for(Vec2 screen) const {
  const Vec2 ref{std::max(reference_resolution.x, 1.0f), std::max(reference_resolution.y, 1.0f)};
  const float m = std::clamp(match, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving evenly: at 2560 × 720 with `match` 0.5 they
  // are 1 and 0, so the scale is 2^0.5, about 1.41, not 1.5.
  const float lw = std::log2(std::max(screen.x, 1.0f) / ref.x);
  const float lh = std::log2(std::max(screen.y, 1.0f) / ref.y);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::on_enable() {
  if (UiSystem* ui = world().find_system<UiSystem>()) ui->canvas_enabled(*this);
}

void Canvas::on_disable() {
  if (UiSystem* ui = world().find_system<UiSystem>()) ui->canvas_disabled(*this);
}

void Canvas::describe(SchemaBuilder<Canvas>& s) {
  s.field("reference_resolution", &Canvas::reference_resolution)
      .field("match", &Canvas::match)
      .field("sort_order", &Canvas::sort_order);
}

}  // namespace engine
