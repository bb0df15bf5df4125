/*
 * Polls pointer and key once a frame and compares the result with `held`, so a binding list runs
 * only when the state changes.
 */
#include "game/side/hold_button.h"

#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(HoldButton);

void HoldButton::describe(engine::SchemaBuilder<HoldButton>& s) {
  describe_selectable(s);
  s.field("on_down", &HoldButton::on_down)
      .field("on_up", &HoldButton::on_up)
      .field("key", &HoldButton::key)
      .state("held", &HoldButton::held);
}

void HoldButton::on_frame() {
  // Losing interactability while pressed counts as letting go, so `on_up` still runs.
  const bool now = can_interact() && (is_pressed() || (key != engine::Key::None && engine::input().key(key)));
  if (now == held) return;
  held = now;
  engine::call_bindings(held ? on_down : on_up);
}

void HoldButton::on_disable() {
  // A pedal hidden while held would otherwise stay down for good.
  if (held) {
    held = false;
    engine::call_bindings(on_up);
  }
}
