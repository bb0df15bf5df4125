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
  engine::Ref<Menu> _Menu;

  void on_frame() override;

  static void describe(engine::SchemaBuilder<OnMenu>& s);
};
