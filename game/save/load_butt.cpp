/*
 * Shows the marker at the start if the save mark's key exists, whatever its value. Nothing here
 * hides it, so the scene must start with it hidden.
 */
#include "game/save/load_butt.h"

#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/save/checkpoint_keys.h"

MORWICK_COMPONENT(LoadButt);

void LoadButt::describe(engine::SchemaBuilder<LoadButt>& s) { s.field("TextLoad", &LoadButt::TextLoad).required(); }

void LoadButt::on_start() {
  if (engine::prefs().has_key(checkpoint_keys::kSav)) TextLoad->set_active(true);
}
