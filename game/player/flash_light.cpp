/*
 * Looks up the light once at start and flips its enabled state when the key goes down; without a
 * light nothing happens.
 */
#include "game/player/flash_light.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(flashLight);

void flashLight::describe(engine::SchemaBuilder<flashLight>& s) { s.state("fL", &flashLight::fL); }

void flashLight::on_start() { fL = object().get_component<engine::Light>(); }

void flashLight::on_frame() {
  if (engine::input().key_down(engine::Key::F) && fL) fL->set_enabled(!fL->enabled());
}
