/*
 * Types text into two slots along the same path: a start call stores the message and clears the
 * slot, a delayed call starts a routine, and `type_letters` appends characters with a pause after
 * each. The slots differ in how the end is noticed: the main one by `on_frame` comparing shown and
 * wanted text, the other inside the typing loop. With `useInfoDialog` set, both ends lead to
 * hiding the dialog and switching the component off.
 */
#include "game/story/text_typer.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/ui/utf8.h"
#include "game/story/info_dialoge.h"

MORWICK_COMPONENT(TextTyper);

namespace {
constexpr float kTypingDelay = 0.5f;
}

void TextTyper::on_start() {
  if (useInfoDialog) infoDialoge = object().get_component_in_parent<InfoDialoge>();
  // The text is passed by value, so the copy survives `StartTexting` clearing the element it came
  // from.
  if (autoStart) StartTexting(textt->text);
}

void TextTyper::on_frame() {
  if (useInfoDialog && textt->text == myText) start_routine(WaitHideInfoDialig());
}

void TextTyper::StartTexting(std::string s) {
  myText = std::move(s);
  textt->text = "";
  invoke("Method", kTypingDelay);
}

void TextTyper::StartTextingForRewardedProperty(std::string s) {
  myTextForRewardedProperty = std::move(s);
  texttForRewardedProperty->text = "";
  invoke("MethodForRewardedProperty", kTypingDelay);
}

void TextTyper::Method() { start_routine(TypeText()); }

void TextTyper::MethodForRewardedProperty() { start_routine(TypeTextForRewardedProperty()); }

engine::Routine TextTyper::TypeText() { return type_letters(textt, myText, false); }

engine::Routine TextTyper::TypeTextForRewardedProperty() {
  return type_letters(texttForRewardedProperty, myTextForRewardedProperty, true);
}

engine::Routine TextTyper::type_letters(engine::Ref<engine::Text> target, std::string message, bool hide_when_done) {
  // Whole characters, so an accented letter never shows half-typed.
  for (size_t i = 0; i < message.size();) {
    const size_t from = i;
    engine::utf8_next(message, i);
    target->text += message.substr(from, i - from);
    co_await engine::seconds(letterPause);
    // The rewarded-property slot checks after each pause, without the per-frame check.
    if (hide_when_done && useInfoDialog && target->text == myTextForRewardedProperty) {
      // Example with the default 0.2 s pause: ten characters are complete 2.3 s after the start
      // call, the dialog is hidden here at 2.5 s, and the routine hides it again at 3.5 s and
      // disables the typer at 4.5 s.
      start_routine(WaitHideInfoDialig());
      hide_dialog();
    }
  }
}

engine::Routine TextTyper::WaitHideInfoDialig() {
  co_await engine::seconds(1);
  hide_dialog();
  co_await engine::seconds(1);
  set_enabled(false);
}

void TextTyper::hide_dialog() {
  if (infoDialoge) infoDialoge->HideDialoges();
}

void TextTyper::describe(engine::SchemaBuilder<TextTyper>& s) {
  s.field("autoStart", &TextTyper::autoStart)
      .field("useInfoDialog", &TextTyper::useInfoDialog)
      .field("textt", &TextTyper::textt)
      .field("texttForRewardedProperty", &TextTyper::texttForRewardedProperty)
      .field("letterPause", &TextTyper::letterPause)
      .state("myText", &TextTyper::myText)
      .state("myTextForRewardedProperty", &TextTyper::myTextForRewardedProperty)
      .state("infoDialoge", &TextTyper::infoDialoge)
      .method("StartTexting", &TextTyper::StartTexting)
      .method("StartTextingForRewardedProperty", &TextTyper::StartTextingForRewardedProperty)
      .method("Method", &TextTyper::Method)
      .method("MethodForRewardedProperty", &TextTyper::MethodForRewardedProperty);
  for (const char* step : {"Method", "MethodForRewardedProperty"}) s.calls_later(step);
}
