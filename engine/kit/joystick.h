#pragma once
/// The on-screen joystick: a UI element that a finger (or the mouse) drags. Its value is the
/// finger's offset from the element's centre, as a fraction of half its size, inside the unit
/// circle; it returns to zero when the finger lifts or the element is hidden or disabled. It
/// feeds the input axes "Horizontal" and "Vertical", so whatever reads them (the player rig)
/// moves with it as with the keyboard.

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Joystick final : public Selectable {
 public:
  /// The knob moved inside the element, if any.
  Ref<UiRect> knob;
  /// How far the knob travels at full tilt, canvas units.
  float knob_range = 60.0f;
  /// Offsets below this fraction read as zero.
  float dead_zone = 0.1f;
  /// Feed the "Horizontal" and "Vertical" axes.
  bool feed_axes = true;

  /// -1..1 on each axis, length at most 1 (x right, y up).
  Vec2 value() const { return value_; }

  void pointer_pressed(Vec2 point, const Rect& rect) override { track(point, rect); }
  void pointer_dragged(Vec2 point, const Rect& rect) override { track(point, rect); }
  void on_frame() override;
  void on_disable() override;
  static void describe(SchemaBuilder<Joystick>& s);

 private:
  void track(Vec2 point, const Rect& rect);
  void apply(Vec2 value);
  Vec2 value_{0, 0};
};

}  // namespace engine
