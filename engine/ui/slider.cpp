/*
 * Turns drags, arrow keys and calls into changes of one stored number. These paths end in
 * set_value, which constrains and stores the number, moves the fill and handle, and only then
 * calls the bindings. A drag works in fractions of the range, an arrow key in steps of the value.
 * Reading constrains again, so limits changed later still hold.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Slider);

float Slider::constrain(float v) const {
  // NaN would pass through std::clamp, whose comparisons are all false for it.
  if (std::isnan(v)) v = min_value;
  // The limits may come in either order, but std::clamp needs the lower one first.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  const float before = value();
  value_ = constrain(v);
  sync_visuals();
  if (value_ != before && is_live()) call_bindings(on_value_changed, value_);
}

float Slider::normalized_value() const {
  // An empty range would divide by zero.
  if (max_value == min_value) return 0;
  return std::clamp((value() - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) { set_value(min_value + std::clamp(t, 0.0f, 1.0f) * (max_value - min_value)); }

void Slider::sync_visuals() {
  float t = normalized_value();
  if (reversed()) t = 1 - t;
  const int axis = vertical() ? 1 : 0;
  if (UiRect* fill = fill_rect.get()) {
    // The fill grows from the end where the value is lowest. RightToLeft at 0.25 gives t = 0.75:
    // the fill spans 0.75 to 1 and the handle sits at 0.75. Anchors on the other axis are left
    // alone.
    fill->anchor_min[axis] = reversed() ? t : 0.0f;
    fill->anchor_max[axis] = reversed() ? 1.0f : t;
  }
  if (UiRect* handle = handle_rect.get()) {
    handle->anchor_min[axis] = t;
    handle->anchor_max[axis] = t;
  }
}

void Slider::pointer_dragged(Vec2 point, const Rect& rect) {
  const int axis = vertical() ? 1 : 0;
  const float extent = axis ? rect.height : rect.width;
  if (extent <= 0) return;
  float t = (point[axis] - rect.min()[axis]) / extent;
  if (reversed()) t = 1 - t;
  set_normalized_value(t);
}

bool Slider::navigated(Vec2 dir) {
  const float along = vertical() ? dir.y : dir.x;
  if (along == 0) return false;
  // A tenth of the range, so ten presses cross it.
  const float step = whole_numbers ? 1.0f : (max_value - min_value) * 0.1f;
  set_value(value() + (reversed() ? -along : along) * step);
  return true;
}

void Slider::describe(SchemaBuilder<Slider>& s) {
  describe_selectable(s);
  s.field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .field("direction", &Slider::direction)
      .field("fill_rect", &Slider::fill_rect)
      .field("handle_rect", &Slider::handle_rect)
      .field("on_value_changed", &Slider::on_value_changed)
      // Scene files may give the value before the limits; it is kept as written and
      // constrained when read.
      .property<float>(
          "value", [](const Slider& sl) { return sl.value(); },
          [](Slider& sl, float v) {
            // Clamping too early would lose data: a value of 50 read before a max_value of 100
            // would become 1.
            if (sl.is_live()) {
              sl.set_value(v);
            } else {
              sl.value_ = v;
            }
          })
      .method("set_value", &Slider::set_value);
}

}  // namespace engine
