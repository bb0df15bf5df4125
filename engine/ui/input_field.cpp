/*
 * Keeps a string that is edited only at its end and reports typed changes to bindings. type_text
 * and backspace change the text and then call on_value_changed, while set_text stores it without
 * calling anything. Focus goes through the UiSystem: activate and deactivate ask it to move the
 * focus rather than setting focused_ to true or false on their own account.
 */
#include "engine/ui/input_field.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(InputField);

void InputField::set_text(std::string_view text) {
  // A limit of 0 or below keeps the whole text.
  text_ = character_limit > 0 ? utf8_truncate(text, static_cast<size_t>(character_limit)) : std::string(text);
}

void InputField::activate() {
  if (!can_interact() || focused_) return;
  if (UiSystem* ui = world().find_system<UiSystem>()) ui->focus(this);
}

void InputField::deactivate() {
  if (!focused_) return;
  // Disabling the field also ends up here, so the world is looked up with a check; with no world
  // or UiSystem to ask, the flag is cleared directly.
  if (UiSystem* ui = World::has_current() ? World::current().find_system<UiSystem>() : nullptr) {
    ui->focus(nullptr);
  } else {
    focused_ = false;
  }
}

void InputField::type_text(std::string_view utf8) {
  std::string added;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    // utf8_next moves i past the code point, so the bytes from start to i are copied unchanged.
    const char32_t cp = utf8_next(utf8, i);
    if (cp < 0x20 || cp == 0x7F) continue;  // control characters never enter a one-line field
    added.append(utf8.substr(start, i - start));
  }
  if (added.empty()) return;
  const std::string before = text_;
  set_text(text_ + added);
  // At the limit nothing changes and the bindings stay quiet: with a limit of 5, "hello" plus "x"
  // is cut back to "hello".
  if (text_ != before) call_bindings(on_value_changed, text_);
}

void InputField::backspace() {
  if (text_.empty()) return;
  utf8_pop_back(text_);
  call_bindings(on_value_changed, text_);
}

void InputField::describe(SchemaBuilder<InputField>& s) {
  describe_selectable(s);
  s.field("placeholder", &InputField::placeholder)
      .field("character_limit", &InputField::character_limit)
      .field("font_size", &InputField::font_size)
      .field("text_color", &InputField::text_color)
      .field("placeholder_color", &InputField::placeholder_color)
      .field("alignment", &InputField::alignment)
      .field("on_value_changed", &InputField::on_value_changed)
      .field("on_end_edit", &InputField::on_end_edit)
      .property<std::string>(
          "text", [](const InputField& f) { return f.text(); }, [](InputField& f, std::string v) { f.set_text(v); })
      .property<bool>(
          "focused", [](const InputField& f) { return f.is_focused(); }, {}, false)
      .method("activate", &InputField::activate)
      .method("deactivate", &InputField::deactivate);
}

}  // namespace engine
