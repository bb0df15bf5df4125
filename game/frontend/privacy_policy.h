#pragma once
// Fills a text panel with the authored agreement each time the panel is shown.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class PrivacyPolicy final : public engine::Component {
 public:
  /// The label that shows the agreement.
  engine::Ref<engine::Text> m_Text_privacyPolicy;
  /// The agreement text.
  std::string AgrementText;

  void on_enable() override;

  static void describe(engine::SchemaBuilder<PrivacyPolicy>& s);
};
