#pragma once
/// A one-line text field. A click (or Enter while selected) focuses it and asks for text
/// input (the phone's on-screen keyboard); typed characters are appended up to
/// `character_limit` code points (0: no limit), Backspace removes the last one, Enter or a click
/// elsewhere ends the edit. The field draws its text, or the placeholder while empty, in its own
/// rectangle (over the image on its object, if any).

#include <string>
#include <vector>

#include "engine/data/binding.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField final : public Selectable {
 public:
  std::string placeholder = "Enter text...";
  int character_limit = 0;
  float font_size = 24;
  Color text_color{0.1f, 0.1f, 0.1f, 1};
  Color placeholder_color{0.45f, 0.45f, 0.45f, 1};
  TextAlign alignment = TextAlign::MiddleLeft;
  /// Called with the text after every change made by typing.
  std::vector<Binding> on_value_changed;
  /// Called with the text when an edit ends.
  std::vector<Binding> on_end_edit;

  const std::string& text() const { return text_; }
  /// Sets the text, cut to the character limit.
  void set_text(std::string_view text);
  bool is_focused() const { return focused_; }
  /// Focuses the field (as a click would).
  void activate();
  /// Ends the edit.
  void deactivate();

  /// Typing, from the UI system while focused.
  void type_text(std::string_view utf8);
  void backspace();

  void pointer_clicked() override { activate(); }
  void submitted() override { activate(); }
  void on_disable() override { deactivate(); }

  static void describe(SchemaBuilder<InputField>& s);

 private:
  friend class UiSystem;
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
