#pragma once
// Desktop play: the pointer is captured for mouse look while the player is in the house, and
// given back whenever a panel, dialog or menu is up, play is frozen, the window has lost the
// focus, or the free key (Alt) is held to reach the on-screen buttons with the mouse. Phones
// have no pointer to capture, so touch play is unchanged.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/key.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class MouseLookCapture final : public engine::Component {
 public:
  /// Panels, dialogs and menus: while any of them is shown, the pointer is free.
  std::vector<engine::Ref<engine::Object>> panels;
  /// Held to free the pointer for a moment (either Alt key when left at LeftAlt).
  engine::Key freeKey = engine::Key::LeftAlt;

  /// Whether the pointer should be captured now.
  bool wanted() const;

  void on_frame() override;
  void on_disable() override;
  static void describe(engine::SchemaBuilder<MouseLookCapture>& s);
};
