#pragma once
/// A button: when clicked (pointer or finger released over it, Enter while selected, or the
/// scenario step `click`), and only while interactable, it calls its bindings in order.

#include <vector>

#include "engine/data/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button final : public Selectable {
 public:
  std::vector<Binding> on_click;

  /// Calls the bindings when the button can be operated; false (nothing called) otherwise.
  bool click();

  void pointer_clicked() override { click(); }
  void submitted() override { click(); }

  static void describe(SchemaBuilder<Button>& s);
};

}  // namespace engine
