/*
 * Places UI elements relative to a parent rectangle and translates between raw anchors and named
 * presets. shape_of is the one table behind both directions: set_anchor copies a row of it into
 * the component, and anchor() searches the rows for a match. place_in only reads the fields, so a
 * change shows the next time a parent rectangle is passed in.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(UiRect);

UiRect& add_ui_rect(Object& o, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 position, Vec2 size) {
  UiRect& r = o.add_component<UiRect>();
  r.anchor_min = anchor_min;
  r.anchor_max = anchor_max;
  r.pivot = pivot;
  r.anchored_position = position;
  r.size = size;
  return r;
}

void UiRect::stretch() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  anchored_position = {0, 0};
  size = {0, 0};
}

namespace {

struct PresetShape {
  Vec2 min, max, pivot;
};

PresetShape shape_of(AnchorPreset p) {
  // Points: x from left 0 to right 1, y from bottom 0 to top 1.
  auto point = [](float x, float y) { return PresetShape{{x, y}, {x, y}, {x, y}}; };
  switch (p) {
    case AnchorPreset::TopLeft: return point(0, 1);
    case AnchorPreset::Top: return point(0.5f, 1);
    case AnchorPreset::TopRight: return point(1, 1);
    case AnchorPreset::Left: return point(0, 0.5f);
    case AnchorPreset::Center: return point(0.5f, 0.5f);
    case AnchorPreset::Right: return point(1, 0.5f);
    case AnchorPreset::BottomLeft: return point(0, 0);
    case AnchorPreset::Bottom: return point(0.5f, 0);
    case AnchorPreset::BottomRight: return point(1, 0);
    case AnchorPreset::Stretch: return {{0, 0}, {1, 1}, {0.5f, 0.5f}};
    case AnchorPreset::TopStretch: return {{0, 1}, {1, 1}, {0.5f, 1}};
    case AnchorPreset::MiddleStretch: return {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
    case AnchorPreset::BottomStretch: return {{0, 0}, {1, 0}, {0.5f, 0}};
    case AnchorPreset::LeftStretch: return {{0, 0}, {0, 1}, {0, 0.5f}};
    case AnchorPreset::CenterStretch: return {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}};
    case AnchorPreset::RightStretch: return {{1, 0}, {1, 1}, {1, 0.5f}};
    case AnchorPreset::Custom: break;
  }
  return point(0.5f, 0.5f);
}

}  // namespace

void UiRect::set_anchor(AnchorPreset preset) {
  // Custom has no shape of its own, so writing back what anchor() returned for hand-set anchors
  // changes nothing.
  if (preset == AnchorPreset::Custom) return;
  const PresetShape s = shape_of(preset);
  anchor_min = s.min;
  anchor_max = s.max;
  pivot = s.pivot;
  // The size is added to the anchor span, so a leftover 100 would make a stretched element 100
  // units wider than its parent. An axis held at one point keeps its size: TopStretch clears the
  // width and leaves the height.
  if (s.min.x != s.max.x) size.x = 0;
  if (s.min.y != s.max.y) size.y = 0;
}

AnchorPreset UiRect::anchor() const {
  // Starts at 1 to skip Custom and relies on RightStretch being the last enumerator. The
  // comparison is exact, and position and size play no part in it.
  for (int i = 1; i <= static_cast<int>(AnchorPreset::RightStretch); ++i) {
    const PresetShape s = shape_of(static_cast<AnchorPreset>(i));
    if (s.min == anchor_min && s.max == anchor_max && s.pivot == pivot) return static_cast<AnchorPreset>(i);
  }
  return AnchorPreset::Custom;
}

// In a parent at 0,0 of 200 x 100, anchors (0,0) to (1,0), pivot (0.5,0), position (0,10) and size
// (-20,30) give an extent of 180 x 30 and a pivot at (100,10), so the corner lands at (10,10).
Rect UiRect::place_in(const Rect& parent) const {
  const Vec2 a0 = parent.min() + anchor_min * Vec2(parent.width, parent.height);
  const Vec2 a1 = parent.min() + anchor_max * Vec2(parent.width, parent.height);
  const Vec2 extent = (a1 - a0) + size;
  const Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position;
  const Vec2 corner = pivot_at - pivot * extent;
  return {corner.x, corner.y, extent.x, extent.y};
}

void UiRect::describe(SchemaBuilder<UiRect>& s) {
  // "anchor" sorts before the other fields, so anchor_min, pivot or size written beside it win.
  s.property<AnchorPreset>("anchor", [](const UiRect& r) { return r.anchor(); },
                           [](UiRect& r, AnchorPreset p) { r.set_anchor(p); })
      .field("anchor_min", &UiRect::anchor_min)
      .field("anchor_max", &UiRect::anchor_max)
      .field("pivot", &UiRect::pivot)
      .field("anchored_position", &UiRect::anchored_position)
      .field("size", &UiRect::size)
      .method("stretch", &UiRect::stretch);
}

}  // namespace engine
