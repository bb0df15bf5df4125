#pragma once
// Shows the pointer exactly while the options menu is open. It reads the menu's state before
// `OnMenu` toggles it in the same frame, so it must come before `OnMenu` in the scene.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "game/save/on_menu.h"

class Cursors final : public engine::Component {
 public:
  /// The scene's menu toggle.
  engine::Ref<OnMenu> _OnMenu;

  /// Hides the pointer.
  void on_start() override;
  /// Shows the pointer when the back key opens the menu, hides it when it closes.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<Cursors>& s);
};
