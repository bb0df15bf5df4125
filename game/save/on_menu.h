#pragma once
// Opens and closes the options menu with the back key. While it is open the player's
// first-person controller is off, so the mouse and keys work the menu instead of walking.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "game/save/menu.h"

class OnMenu final : public engine::Component {
 public:
  /// The options menu's canvas.
  engine::Ref<engine::Object> MenuCanvas;
  /// The scene's options menu (its frame and pages).
  engine::Ref<Menu> _Menu;

  /// Toggles the menu when the back key went down in this frame.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<OnMenu>& s);
};
