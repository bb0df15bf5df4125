/*
 * Converts a player's entry into the `frameSoundGot` flag, which `EnemyController::on_frame` reads
 * to start the run; nothing here sets a destination.
 */
#include "game/enemy/for_sound_detection.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/nav/path_follower.h"
#include "game/enemy/enemy_controller.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(forSoundDetection);

engine::Ref<forSoundDetection> forSoundDetection::instance;

void forSoundDetection::on_create() { instance = this; }

void forSoundDetection::on_trigger_enter(engine::Collider& other) {
  interactScript& player = *interactScript::instance;
  // All three conditions must hold: the "Player" tag, armed hearing and no hiding. Otherwise
  // speed, path and flag stay untouched.
  if (!other.object().compare_tag("Player") || !player.detectionCollliderForSound || player.PlayerisUnderbed) return;
  engine::log_info("soundCollider");
  EnemyController::instance->agent->speed = kChaseSpeed;
  if (engine::PathFollower* follower = engine::PathFollower::instance.get()) follower->pause(kPathHold);
  player.frameSoundGot = true;
}
