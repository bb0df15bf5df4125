/*
 * Toggles the menu canvas on the back key and switches the player's controller the opposite way,
 * with the canvas's own active flag as the only record of whether the menu is open.
 */
#include "game/save/on_menu.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/kit/player_rig.h"

MORWICK_COMPONENT(OnMenu);

void OnMenu::describe(engine::SchemaBuilder<OnMenu>& s) {
  s.field("MenuCanvas", &OnMenu::MenuCanvas).required().field("_Menu", &OnMenu::_Menu).required();
}

namespace {
// Looks the player up on each call and does nothing if the player or its rig is absent.
void set_controller_enabled(engine::World& world, bool enabled) {
  engine::Object* player = world.find_with_tag("Player");
  if (!player) return;
  if (auto* rig = player->get_component<engine::PlayerRig>()) rig->set_enabled(enabled);
}
}  // namespace

void OnMenu::on_frame() {
  if (!engine::input().back_pressed()) return;
  if (MenuCanvas->active_self()) {
    set_controller_enabled(world(), true);
    MenuCanvas->set_active(false);
    // Without this return the same key press would reopen the menu at once.
    return;
  }
  set_controller_enabled(world(), false);
  _Menu->MoveFrame(_Menu->Obvod, {0, 0});
  MenuCanvas->set_active(true);
  // Closing leaves the pages as they were, so opening resets them to the main page.
  _Menu->OptionsParentObject->set_active(false);
  _Menu->CreditsParentObject->set_active(false);
  _Menu->SaveLoadParentObject->set_active(false);
  _Menu->MenuParentObject->set_active(true);
}
