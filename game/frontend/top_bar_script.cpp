/*
 * Copies the stored balances and the player's name into three labels whenever the component is
 * enabled, and opens the privacy address on request.
 */
#include "game/frontend/top_bar_script.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "game/save/player_prefs_manager.h"

MORWICK_COMPONENT(TopBarScript);

void TopBarScript::Initialization() {
  // The labels hold a snapshot: a balance that changes while the bar stays enabled shows up only
  // after another call of Initialization.
  cashText->text = std::to_string(PlayerPrefsManager::GetCash());
  GoldText->text = std::to_string(PlayerPrefsManager::GetGold());
  nameText->text = PlayerPrefsManager::GetPlayerName();
}

void TopBarScript::OpenUrl() {
  engine::device().open_url(PrivacyPolicyURL.empty() ? world().build().setting_text("privacy_url") : PrivacyPolicyURL);
}

void TopBarScript::describe(engine::SchemaBuilder<TopBarScript>& s) {
  s.field("nameText", &TopBarScript::nameText)
      .field("cashText", &TopBarScript::cashText)
      .field("GoldText", &TopBarScript::GoldText)
      .field("PrivacyPolicyURL", &TopBarScript::PrivacyPolicyURL)
      .method("Initialization", &TopBarScript::Initialization)
      .method("OpenUrl", &TopBarScript::OpenUrl);
}
