#pragma once
// Asks for the player's name the first time the name panel is shown: the prompt is typed letter
// by letter, the input and its OK button appear two seconds later. The prompt counts as shown
// as soon as it opens, so it is never asked again.

#include <string>

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "game/frontend/top_bar_script.h"
#include "game/story/text_typer.h"

class NameManager final : public engine::Component {
 public:
  /// Refreshed once a name is entered.
  engine::Ref<TopBarScript> topBarScript;
  engine::Ref<engine::Object> namePanel;
  /// Types the prompt.
  engine::Ref<TextTyper> nameText;
  /// Carries the input field.
  engine::Ref<engine::Object> nameInput;
  engine::Ref<engine::Object> okButton;
  /// The input's placeholder: a text label, or the input field itself.
  engine::Ref<engine::Object> placeholderText;
  /// The last name entered.
  std::string name;

  /// Hides the panel when the prompt was shown before; otherwise opens it and marks it shown.
  void on_enable() override;

  /// The OK button: an empty name is refused with a vibration; otherwise stored.
  void SetName();
  /// Types the prompt (delayed call).
  void EnterNameMethod();
  /// Shows the input and the OK button (delayed call).
  void ActiveButtons();

  static void describe(engine::SchemaBuilder<NameManager>& s);

 private:
  void initialise();
};
