/*
 * Runs the one-time name prompt. Enabling the component either hides the panel or prepares it and
 * queues two delayed calls, one that types the prompt and one that reveals the input and its
 * button. The OK handler then validates the text, stores it and refreshes the top bar.
 */
#include "game/frontend/name_manager.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "game/save/player_prefs_manager.h"

MORWICK_COMPONENT(NameManager);

namespace {
constexpr std::string_view kPromptShown = "nameSet";
}

void NameManager::on_enable() {
  if (engine::prefs().get_int(kPromptShown, 0) != 0) {
    namePanel->set_active(false);
    return;
  }
  initialise();
  engine::prefs().set_int(kPromptShown, 1);
}

// The input and button are hidden here and come back only through ActiveButtons, so the player
// cannot confirm before the prompt has had time to type.
void NameManager::initialise() {
  nameText->object().set_active(true);
  nameText->textt->text = "";
  const std::string stored = PlayerPrefsManager::GetPlayerName();
  // The stored name goes to a text label if the object has one, else to an input field's
  // placeholder; with neither, nothing changes.
  if (auto* label = placeholderText->get_component<engine::Text>())
    label->text = stored;
  else if (auto* field = placeholderText->get_component<engine::InputField>())
    field->placeholder = stored;
  nameInput->set_active(false);
  okButton->set_active(false);
  // Delayed calls find their method by name, so these strings must match the names registered in
  // describe.
  invoke("EnterNameMethod", 0.1f);
  invoke("ActiveButtons", 2);
}

void NameManager::EnterNameMethod() { nameText->StartTexting("Enter your name......!"); }

void NameManager::ActiveButtons() {
  nameInput->set_active(true);
  okButton->set_active(true);
}

void NameManager::SetName() {
  const auto* field = nameInput->get_component<engine::InputField>();
  if (!field) {
    engine::log_error("NameManager on '{}': nameInput '{}' has no InputField", object().name(), nameInput->name());
    return;
  }
  const std::string entered = field->text();
  // An empty entry leaves the panel open and stores nothing, so the player can try again.
  if (entered.empty()) {
    engine::device().vibrate();
    return;
  }
  namePanel->set_active(false);
  name = entered;
  // Stored before the top bar is refreshed, so the refresh can already read the new name.
  PlayerPrefsManager::SetPlayerName(name);
  PlayerPrefsManager::SetIsPlayerNameSet(0);
  topBarScript->Initialization();
}

void NameManager::describe(engine::SchemaBuilder<NameManager>& s) {
  s.field("topBarScript", &NameManager::topBarScript)
      .field("namePanel", &NameManager::namePanel)
      .field("nameText", &NameManager::nameText)
      .field("nameInput", &NameManager::nameInput)
      .field("okButton", &NameManager::okButton)
      .field("placeholderText", &NameManager::placeholderText)
      .state("name", &NameManager::name)
      .method("SetName", &NameManager::SetName)
      .method("EnterNameMethod", &NameManager::EnterNameMethod)
      .method("ActiveButtons", &NameManager::ActiveButtons)
      .calls_later("EnterNameMethod")
      .calls_later("ActiveButtons");
}
