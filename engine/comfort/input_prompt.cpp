/*
 * Works out every frame what to press for an action and writes it into the Text on the same
 * object. The label is a controller button's when one fits, otherwise the bound key's name, or the
 * fallback when the action has no default key.
 */
#include "engine/comfort/input_prompt.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(InputPrompt);

namespace {
/// Shorter names where a round badge has little room.
std::string short_key_name(Key key) {
  switch (key) {
    case Key::LeftShift:
    case Key::RightShift: return "Shift";
    case Key::LeftCtrl:
    case Key::RightCtrl: return "Ctrl";
    case Key::LeftAlt:
    case Key::RightAlt: return "Alt";
    case Key::Space: return "Spc";
    default: return std::string(key_name(key));
  }
}
}  // namespace

std::string InputPrompt::label() const {
  const InputSystem& in = input();
  // The pad lookup below starts from the default key, so a key the player rebinds changes only the
  // keyboard label.
  const Key game_key = in.bindings().default_of(action);
  if (game_key == Key::None) return fallback;
  if (in.last_device() == InputDevice::Pad && in.pad_connected()) {
    const PadButton b = in.pad_button_for(game_key);
    // Count stands for no button; the prompt then names the key even while a controller is in use.
    if (b != PadButton::Count) return std::string(pad_button_label(b));
  }
  return short_key_name(in.bindings().key_of(action));
}

void InputPrompt::on_frame() {
  if (Text* t = object().get_component<Text>()) {
    std::string now = label();
    if (t->text != now) t->text = std::move(now);
  }
}

void InputPrompt::describe(SchemaBuilder<InputPrompt>& s) {
  s.field("action", &InputPrompt::action)
      .field("fallback", &InputPrompt::fallback)
      .property<std::string>("label", [](const InputPrompt& p) { return p.label(); }, nullptr, false);
}

}  // namespace engine
