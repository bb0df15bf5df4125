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

/// Where an element sits in its parent, written `"anchor": "top-left"`: the nine points set
/// both anchors and the pivot there; "stretch" fills the parent, and the bands ("top-stretch",
/// "left-stretch"...) fill one side's width or height. Fields written beside it refine it.
enum class AnchorPreset {
  Custom, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight,
  Stretch, TopStretch, MiddleStretch, BottomStretch, LeftStretch, CenterStretch, RightStretch
};
MORWICK_ENUM_NAMES(AnchorPreset, "custom", "top-left", "top", "top-right", "left", "center", "right", "bottom-left",
                   "bottom", "bottom-right", "stretch", "top-stretch", "middle-stretch", "bottom-stretch",
                   "left-stretch", "center-stretch", "right-stretch")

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
  /// Sets anchors and pivot to a preset; a stretched axis also loses its extra size.
  void set_anchor(AnchorPreset preset);
  /// The preset the anchors and pivot match, or Custom.
  AnchorPreset anchor() const;
  /// The element's rectangle for a parent rectangle, before scaling (same units).
  Rect place_in(const Rect& parent) const;

  static void describe(SchemaBuilder<UiRect>& s);
};

/// Adds a `UiRect` to `o` with these anchors, pivot, position and size (UI built in code).
UiRect& add_ui_rect(Object& o, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 position, Vec2 size);

}  // namespace engine
