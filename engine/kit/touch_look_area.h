#pragma once
/// The touch-look area: a UI element (usually the right half of the screen) that turns finger
/// drags into look movement. It gathers the drag in pixels between frames; the player rig
/// takes it each frame.

#include "engine/ui/selectable.h"

namespace engine {

class TouchLookArea final : public Selectable {
 public:
  /// The drag gathered since the last call, in pixels (x right, y up); clears it.
  Vec2 take_drag();
  /// The drag gathered so far, without clearing it.
  Vec2 drag() const { return drag_; }

  void pointer_pressed(Vec2 point, const Rect&) override { last_ = point; }
  void pointer_dragged(Vec2 point, const Rect&) override;
  void on_disable() override { drag_ = Vec2(0); }
  static void describe(SchemaBuilder<TouchLookArea>& s) { describe_selectable(s); }

 private:
  Vec2 last_{0, 0};
  Vec2 drag_{0, 0};
};

}  // namespace engine
