/*
 * Filters trigger entries by the "Enemy" tag and hands the return itself to the `interactScript`
 * instance, keeping no state here.
 */
#include "game/enemy/back_to_main_waypoint.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(backtoMainWayPointMorwick);

void backtoMainWayPointMorwick::on_trigger_enter(engine::Collider& other) {
  if (!other.object().compare_tag("Enemy")) return;
  interactScript::instance->no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin();
}
