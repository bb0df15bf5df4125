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

engine::Routine TextTyper::TypeText() {
  const std::string message = myText;
  // Whole characters, so an accented letter never shows half-typed.
  for (size_t i = 0; i < message.size();) {
    const size_t from = i;
    engine::utf8_next(message, i);
    textt->text += message.substr(from, i - from);
    co_await engine::seconds(letterPause);
  }
}

engine::Routine TextTyper::TypeTextForRewardedProperty() {
  const std::string message = myTextForRewardedProperty;
  for (size_t i = 0; i < message.size();) {
    const size_t from = i;
    engine::utf8_next(message, i);
    texttForRewardedProperty->text += message.substr(from, i - from);
    co_await engine::seconds(letterPause);
    if (useInfoDialog && texttForRewardedProperty->text == myTextForRewardedProperty) {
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
