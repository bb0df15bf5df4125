#pragma once
/// A button: when clicked (pointer or finger released over it, Enter while selected, its
/// shortcut key, or the scenario step `click`), and only while interactable, it calls its
/// bindings in order.

#include <vector>

#include "engine/core/key.h"
#include "engine/data/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button final : public Selectable {
 public:
  std::vector<Binding> on_click;
  /// A key that clicks the button while it is on screen, operable and not covered at its
  /// centre (a desktop player's way to the on-screen buttons). None: no key.
  Key shortcut = Key::None;

  /// Calls the bindings when the button can be operated; false (nothing called) otherwise.
  bool click();

  void pointer_clicked() override { click(); }
  void submitted() override { click(); }

  static void describe(SchemaBuilder<Button>& s);
};

}  // namespace engine
