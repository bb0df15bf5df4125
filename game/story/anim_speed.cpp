/*
 * Applies `s` to the clip `clipName` once, on start; nothing here reads the two fields again, so a
 * later change to them does not reach the player.
 */
#include "game/story/anim_speed.h"

#include "engine/anim/clip_player.h"
#include "engine/core/object.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(animSpeed);

void animSpeed::on_start() {
  auto* player = object().get_component<engine::ClipPlayer>();
  if (!player) {
    engine::log_warning("animSpeed on '{}': the object has no ClipPlayer to set '{}' on", object().name(), clipName);
    return;
  }
  player->set_speed(clipName, s);
}

void animSpeed::describe(engine::SchemaBuilder<animSpeed>& b) {
  b.field("s", &animSpeed::s).field("clipName", &animSpeed::clipName);
}
