/*
 * Adds up pointer steps between reads, so several drag events in one frame lose nothing.
 */
#include "engine/kit/touch_look_area.h"

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(TouchLookArea);

Vec2 TouchLookArea::take_drag() {
  const Vec2 d = drag_;
  drag_ = Vec2(0);
  return d;
}

void TouchLookArea::pointer_dragged(Vec2 point, const Rect&) {
  drag_ += point - last_;
  last_ = point;
}

}  // namespace engine
