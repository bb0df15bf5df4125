/*
 * Runs a button's bindings when it can be operated, with `click` as the shared way in for pointer,
 * submit and data.
 */
#include "engine/ui/button.h"

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Button);

bool Button::click() {
  if (!can_interact()) return false;
  call_bindings(on_click);
  return true;
}

void Button::describe(SchemaBuilder<Button>& s) {
  describe_selectable(s);
  s.field("on_click", &Button::on_click).field("shortcut", &Button::shortcut).method("click", &Button::click);
}

}  // namespace engine
