#include "game/flow/trigger_bindings.h"

#include "engine/data/registry.h"
#include "game/flow/panel_switch.h"

MORWICK_COMPONENT(TriggerBindings);
MORWICK_COMPONENT(PanelSwitch);

void TriggerBindings::on_trigger_enter(engine::Collider& other) {
  // The player's body may be a child collider of the tagged rig.
  bool tagged = false;
  for (const engine::Object* o = &other.object(); o && !tagged; o = o->parent()) tagged = o->compare_tag(tag);
  if (!tagged || (once && fired)) return;
  fired = true;
  engine::call_bindings(on_enter);
}
