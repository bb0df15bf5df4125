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

Rect UiRect::place_in(const Rect& parent) const {
  const Vec2 a0 = parent.min() + anchor_min * Vec2(parent.width, parent.height);
  const Vec2 a1 = parent.min() + anchor_max * Vec2(parent.width, parent.height);
  const Vec2 extent = (a1 - a0) + size;
  const Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position;
  const Vec2 corner = pivot_at - pivot * extent;
  return {corner.x, corner.y, extent.x, extent.y};
}

void UiRect::describe(SchemaBuilder<UiRect>& s) {
  s.field("anchor_min", &UiRect::anchor_min)
      .field("anchor_max", &UiRect::anchor_max)
      .field("pivot", &UiRect::pivot)
      .field("anchored_position", &UiRect::anchored_position)
      .field("size", &UiRect::size)
      .method("stretch", &UiRect::stretch);
}

}  // namespace engine
