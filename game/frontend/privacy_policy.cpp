/*
 * Copies the agreement text into its label on every enable, replacing whatever the label held
 * before.
 */
#include "game/frontend/privacy_policy.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(PrivacyPolicy);

void PrivacyPolicy::on_enable() { m_Text_privacyPolicy->text = AgrementText; }

void PrivacyPolicy::describe(engine::SchemaBuilder<PrivacyPolicy>& s) {
  s.field("m_Text_privacyPolicy", &PrivacyPolicy::m_Text_privacyPolicy).field("AgrementText", &PrivacyPolicy::AgrementText);
}
