#include "engine/kit/joystick.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/input/input_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Joystick);

void Joystick::track(Vec2 point, const Rect& rect) {
  const float half = std::max(std::min(rect.width, rect.height) * 0.5f, 1.0f);
  Vec2 v = (point - rect.center()) / half;
  const float length = glm::length(v);
  if (length > 1) v /= length;
  if (length < dead_zone) v = Vec2(0);
  apply(v);
}

void Joystick::on_frame() {
  // The UI tells a press, a drag and a release over the element; a finger lifted elsewhere
  // only shows as the press having ended.
  if (!is_pressed() && value_ != Vec2(0)) apply(Vec2(0));
}

void Joystick::on_disable() { apply(Vec2(0)); }

void Joystick::apply(Vec2 value) {
  value_ = value;
  if (feed_axes) {
    InputSystem& in = input();
    in.set_axis_feed("Horizontal", value.x);
    in.set_axis_feed("Vertical", value.y);
  }
  if (UiRect* k = knob.get()) k->anchored_position = value * knob_range;
}

void Joystick::describe(SchemaBuilder<Joystick>& s) {
  describe_selectable(s);
  s.field("knob", &Joystick::knob)
      .field("knob_range", &Joystick::knob_range)
      .field("dead_zone", &Joystick::dead_zone)
      .field("feed_axes", &Joystick::feed_axes)
      .property<Vec2>("value", [](const Joystick& j) { return j.value(); }, nullptr, false);
}

}  // namespace engine
