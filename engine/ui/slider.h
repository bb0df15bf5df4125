#pragma once
/// A slider: a value between `min_value` and `max_value` (whole numbers if asked), set by
/// dragging along the element, by the arrow keys while selected, or by code. A change calls the
/// value-changed bindings with the new value (as the argument of a binding that has none).
/// The fill and handle rectangles, when given, are moved to show the value.

#include <vector>

#include "engine/data/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
MORWICK_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

class Slider final : public Selectable {
 public:
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fill_rect;
  Ref<UiRect> handle_rect;
  std::vector<Binding> on_value_changed;

  /// The value, within the limits (and rounded for whole numbers).
  float value() const { return constrain(value_); }
  /// Sets the value; when it changes on a live slider, the bindings are called.
  void set_value(float v);
  /// Sets the value without calling the bindings.
  void set_value_silently(float v) { value_ = constrain(v); }
  /// The value as a fraction 0..1 of the range.
  float normalized_value() const;
  void set_normalized_value(float t);
  /// Moves the fill and handle rectangles to the value.
  void sync_visuals();

  void pointer_pressed(Vec2 point, const Rect& rect) override { pointer_dragged(point, rect); }
  void pointer_dragged(Vec2 point, const Rect& rect) override;
  bool navigated(Vec2 direction) override;

  static void describe(SchemaBuilder<Slider>& s);

 private:
  float constrain(float v) const;
  bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float value_ = 0;
};

}  // namespace engine
