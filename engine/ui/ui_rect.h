#pragma once
/// The place of a UI element inside its parent's rectangle: anchors (fractions of the parent,
/// 0,0 = bottom left), a pivot (fraction of the element itself), the pivot's offset from the
/// anchors (`anchored_position`) and `size`, which is added to the span of the anchors (with
/// both anchors at one point it is simply the element's size). Units are canvas units of the
/// 1280 × 720 reference screen; y grows upward. The object's local scale (x, y) scales the
/// element and its children about the pivot.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

/// An axis-aligned rectangle: x, y of the bottom-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class UiRect final : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0, 0};
  Vec2 size{100, 100};

  /// Stretches the element over its whole parent (anchors 0..1, no extra size).
  void stretch();
  /// The element's rectangle for a parent rectangle, before scaling (same units).
  Rect place_in(const Rect& parent) const;

  static void describe(SchemaBuilder<UiRect>& s);
};

/// Adds a `UiRect` to `o` with these anchors, pivot, position and size (UI built in code).
UiRect& add_ui_rect(Object& o, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 position, Vec2 size);

}  // namespace engine
