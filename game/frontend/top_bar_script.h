#pragma once
// The menu's top bar: the player's name and the cash and gold balances, and a privacy-policy
// link.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class TopBarScript final : public engine::Component {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> cashText;
  engine::Ref<engine::Text> GoldText;
  /// The address `OpenUrl` opens; the build's privacy-policy address when left empty.
  std::string PrivacyPolicyURL;

  void on_enable() override { Initialization(); }

  /// Shows the stored "Cash", "Gold" and "PlayerName".
  void Initialization();
  /// The privacy policy in the system browser.
  void OpenUrl();

  static void describe(engine::SchemaBuilder<TopBarScript>& s);
};
