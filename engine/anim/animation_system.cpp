/*
 * Runs a frame's animation in two passes, clip players before controllers, with the same delta for
 * both. Components join and leave the lists through add and remove.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animation_controller.h"
#include "engine/anim/clip_player.h"

namespace engine {


void AnimationSystem::add(ClipPlayer& player) { players_.add(player); }
void AnimationSystem::remove(ClipPlayer& player) { players_.remove(player); }
void AnimationSystem::add(AnimationController& controller) { controllers_.add(controller); }
void AnimationSystem::remove(AnimationController& controller) { controllers_.remove(controller); }

void AnimationSystem::update(World&, float delta) {
  // Snapshots: an animation event may enable or disable animated objects.
  players_.snapshot(players_walk_);
  // An earlier player's event may have ended or disabled a later entry, so each is checked just
  // before its turn.
  for (const auto& p : players_walk_)
    if (ClipPlayer* player = p.get(); player && player->is_live()) player->advance(delta);
  // Taken after the players have moved, so it reflects controllers their events added or removed.
  controllers_.snapshot(controllers_walk_);
  for (const auto& c : controllers_walk_)
    if (AnimationController* controller = c.get(); controller && controller->is_live()) controller->advance(delta);
}

}  // namespace engine
