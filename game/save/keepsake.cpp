/*
 * Removes its object when something with the chosen tag enters the trigger, after starting the
 * sound and logging the name.
 */
#include "game/save/keepsake.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(Keepsake);

void Keepsake::describe(engine::SchemaBuilder<Keepsake>& s) {
  s.field("tag", &Keepsake::tag).field("sound", &Keepsake::sound).optional().field("clip", &Keepsake::clip);
}

void Keepsake::on_trigger_enter(engine::Collider& other) {
  // An object already being destroyed is skipped, so a second entry cannot sound or destroy it
  // again.
  if (!other.object().compare_tag(tag) || object().is_destroying()) return;
  if (engine::AudioSource* source = optional_ref(sound)) source->play_one_shot(clip.get());
  engine::log_info("{} taken", object().name());
  world().destroy(object());
}
