/*
 * Shows one panel with a message and remembers which other panels go away with it. The show calls
 * that name extras only record them; `HideDialoges` acts on the record and then empties it, so it
 * can be called again without touching those panels twice, as `TextTyper` does when a
 * rewarded-property message ends.
 */
#include "game/story/info_dialoge.h"

#include "engine/data/registry.h"
#include "game/story/text_typer.h"

MORWICK_COMPONENT(InfoDialoge);

void InfoDialoge::ShowInformation(std::string msg) {
  infoText->text = std::move(msg);
  infoDialogeMenu->set_active(true);
}

void InfoDialoge::ShowInformation(std::string msg, engine::Object& extraObj) {
  ShowInformation(std::move(msg));
  extraDialogeToHide = &extraObj;
}

void InfoDialoge::ShowInformation(std::string msg, PanelList extraObjs) {
  ShowInformation(std::move(msg));
  extraDialogesToHide = std::move(extraObjs);
}

void InfoDialoge::ShowInformationWithTyping(std::string msg) {
  infoDialogeMenu->set_active(true);
  infoText->object().get_component<TextTyper>()->StartTexting(std::move(msg));
}

void InfoDialoge::ShowInformationWithTypingForRewardedProperty(std::string msg) {
  infoDialogeMenu->set_active(true);
  infoText->object().get_component<TextTyper>()->StartTextingForRewardedProperty(std::move(msg));
}

void InfoDialoge::HideDialoges() {
  infoDialogeMenu->set_active(false);
  if (extraDialogeToHide) extraDialogeToHide->set_active(false);
  // A caller may hand over a null list, and a list may hold unset entries; both are passed over.
  if (extraDialogesToHide) {
    for (engine::Ref<engine::Object>& panel : *extraDialogesToHide)
      if (panel) panel->set_active(false);
    extraDialogesToHide->clear();
  }
  extraDialogeToHide = nullptr;
}

// Only the overload taking a bare message is registered; the cast picks it, since the name alone
// is ambiguous.
void InfoDialoge::describe(engine::SchemaBuilder<InfoDialoge>& s) {
  s.field("infoText", &InfoDialoge::infoText)
      .field("infoDialogeMenu", &InfoDialoge::infoDialogeMenu)
      .state("extraDialogeToHide", &InfoDialoge::extraDialogeToHide)
      .method("ShowInformation", static_cast<void (InfoDialoge::*)(std::string)>(&InfoDialoge::ShowInformation))
      .method("ShowInformationWithTyping", &InfoDialoge::ShowInformationWithTyping)
      .method("ShowInformationWithTypingForRewardedProperty",
              &InfoDialoge::ShowInformationWithTypingForRewardedProperty)
      .method("HideDialoges", &InfoDialoge::HideDialoges);
}
