/*
 * Rearranges the shared house when the level's object is switched on: things go to their marks,
 * shared objects are hidden, doors take their starting state, and the enemy gets her route and
 * senses. The enemy, her eyes and the player's hands are reached through static instances, and an
 * absent one is skipped without a warning. No step undoes the changes.
 */
#include "game/flow/level_layout.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/nav/path_follower.h"
#include "game/enemy/enemy_controller.h"
#include "game/enemy/kill_player.h"
#include "game/player/interact_script.h"
#include "game/player/open_door_morwick.h"

MORWICK_COMPONENT(LevelLayout);

void LevelLayout::describe(engine::SchemaBuilder<LevelLayout>& s) {
  s.field("places", &LevelLayout::places)
      .field("hide", &LevelLayout::hide)
      .field("doors", &LevelLayout::doors)
      .field("route", &LevelLayout::route).optional()
      .field("chaseRadius", &LevelLayout::chaseRadius)
      .field("viewRadius", &LevelLayout::viewRadius)
      .field("viewAngle", &LevelLayout::viewAngle)
      .field("opensDoors", &LevelLayout::opensDoors);
}

void LevelLayout::on_enable() {
  for (const LevelPlace& place : places) {
    engine::Object* thing = place.thing.get();
    const engine::Object* mark = place.mark.get();
    // Each entry on its own: a bad one leaves its thing where the house put it, not the rest.
    if (!thing || !mark) {
      engine::log_warning("LevelLayout on '{}': a place names no {}; it is skipped", object().name(),
                          thing ? "mark" : "thing");
      continue;
    }
    // World position and rotation are copied; the scale is not touched.
    thing->transform().set_position_and_rotation(mark->transform().position(), mark->transform().rotation());
  }
  for (const engine::Ref<engine::Object>& o : hide)
    if (engine::Object* shared = o.get()) shared->set_active(false);
  for (const LevelDoor& d : doors) {
    if (DoorNew* door = d.door.get()) {
      // Set first, so that settling brings the door to the level's state.
      door->open = d.open;
      // Play is frozen behind the briefing, so the door would not swing there by itself.
      door->settle_at_once();
    }
  }
  apply_route();
  apply_senses();
}

void LevelLayout::apply_route() const {
  engine::Path* round = route.get();
  if (!round) return;
  if (EnemyController* enemy = EnemyController::instance.get())
    if (auto* follower = enemy->object().get_component<engine::PathFollower>()) follower->set_path(round);
  // Her way back from a noise leads to the same round.
  if (interactScript* hands = interactScript::instance.get()) hands->pathContainerMainPath = round;
}

// Only values above 0 replace the scene's, so 0 and negative ones leave it as built. opensDoors
// can switch the opener on but not off: false leaves it as the scene has it.
void LevelLayout::apply_senses() const {
  if (EnemyController* enemy = EnemyController::instance.get()) {
    if (chaseRadius > 0) enemy->radiuToSearch = chaseRadius;
    if (opensDoors)
      if (auto* opener = enemy->object().get_component_in_children<OpenDoorMorwick>(true)) opener->set_enabled(true);
  }
  if (KillPlayer* eyes = KillPlayer::instance.get()) {
    if (viewRadius > 0) eyes->viewRadius = viewRadius;
    if (viewAngle > 0) eyes->viewAngle = viewAngle;
  }
}
