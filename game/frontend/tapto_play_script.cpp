/*
 * Registers the component and switches the world to the menu scene.
 */
#include "game/frontend/tapto_play_script.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(TaptoPlayScript);

void TaptoPlayScript::LoadMenuScene() { world().scenes().load("MainMenu"); }
