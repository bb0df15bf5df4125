#pragma once
/// The root of a UI tree, drawn over the 3D view. Layouts are authored for a reference screen
/// (1280 × 720) and scaled to the real one: `match` 0 follows the width, 1 the height, values
/// between blend the two (in log space), so a layout fits phones and desktop windows alike.
/// Canvases draw in `sort_order` (higher on top), then in scene order.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class Canvas final : public Component {
 public:
  Vec2 reference_resolution{1280, 720};
  float match = 0.5f;
  int sort_order = 0;

  /// Screen pixels per canvas unit on a screen of `screen` pixels.
  float scale_for(Vec2 screen) const;
  /// The canvas size in canvas units on that screen.
  Vec2 size_for(Vec2 screen) const { return screen / scale_for(screen); }

  /// Tells the UI system, which lays out only the canvases that are live.
  void on_enable() override;
  void on_disable() override;

  static void describe(SchemaBuilder<Canvas>& s);
};

}  // namespace engine
