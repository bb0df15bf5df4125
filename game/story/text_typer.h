#pragma once
// Types a message into a text element one character at a time. A typer that belongs to an
// information dialog hides the dialog a second after the message is complete, then switches
// itself off. A second text slot, the rewarded-property text, is typed the same way and hides
// the dialog right after its last letter.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class InfoDialoge;

class TextTyper final : public engine::Component {
 public:
  /// At start, type the text element's own authored content.
  bool autoStart = false;
  /// The typer belongs to an information dialog: found at start, hidden when the message is done.
  bool useInfoDialog = false;
  /// Where the main message is typed.
  engine::Ref<engine::Text> textt;
  /// Where the rewarded-property message is typed.
  engine::Ref<engine::Text> texttForRewardedProperty;
  /// Seconds of game time after each character.
  float letterPause = 0.2f;
  /// The main message being typed.
  std::string myText;
  /// The rewarded-property message being typed.
  std::string myTextForRewardedProperty;
  /// The dialog among the typer's ancestors, found at start when `useInfoDialog` is set.
  engine::Ref<InfoDialoge> infoDialoge;

  /// Finds the dialog (when asked to) and types the authored text (when `autoStart`).
  void on_start() override;
  /// Starts one hide routine on every frame the main text is complete (dialog typers only).
  void on_frame() override;

  /// Clears the main text and starts typing `s` 0.5 s later.
  void StartTexting(std::string s);
  /// Clears the rewarded-property text and starts typing `s` 0.5 s later.
  void StartTextingForRewardedProperty(std::string s);
  /// Starts `TypeText` (a delayed call of `StartTexting`).
  void Method();
  /// Starts `TypeTextForRewardedProperty` (a delayed call of `StartTextingForRewardedProperty`).
  void MethodForRewardedProperty();
  /// Appends the characters of `myText` as it is now, one every `letterPause` seconds.
  engine::Routine TypeText();
  /// Like `TypeText` on the rewarded-property slot; hides the dialog one pause after the end.
  engine::Routine TypeTextForRewardedProperty();
  /// Hides the dialog after 1 s and switches the typer off 1 s later.
  engine::Routine WaitHideInfoDialig();

  static void describe(engine::SchemaBuilder<TextTyper>& s);

 private:
  /// `HideDialoges` on the dialog; nothing when the typer found none.
  void hide_dialog();
  /// Appends the characters of `message` (a copy taken now) to `target`, one every `letterPause`
  /// seconds; with `hide_when_done`, hides the dialog once the rewarded-property text is complete.
  engine::Routine type_letters(engine::Ref<engine::Text> target, std::string message, bool hide_when_done);
};
