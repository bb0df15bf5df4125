#include "game/side/player_input.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_services.h"
#include "game/frontend/back_key.h"

MORWICK_COMPONENT(PlayerInput);

void PlayerInput::describe(engine::SchemaBuilder<PlayerInput>& s) {
  s.field("verticalAxisName", &PlayerInput::verticalAxisName)
      .field("horizontalAxisName", &PlayerInput::horizontalAxisName)
      .field("brakingKey", &PlayerInput::brakingKey)
      .state("thruster", &PlayerInput::thruster)
      .state("rudder", &PlayerInput::rudder)
      .state("isBraking", &PlayerInput::isBraking)
      .method("BckButton", &PlayerInput::BckButton)
      .method("FwdButton", &PlayerInput::FwdButton);
}

void PlayerInput::on_frame() {
  engine::InputSystem& in = engine::input();
  // A screen with its own way back (the gallery's menu, the drive's exit question) keeps the key:
  // quitting at once there would skip the very question the key opens.
  if (in.button_down("Cancel") && !engine::device().is_editor() && !BackKey::screen_answers())
    engine::device().quit();
  thruster = 0;
  rudder = 0;
  isBraking = false;
  thruster = in.axis(verticalAxisName);
  isBraking = in.button(brakingKey);
}

void PlayerInput::BckButton() { rudder = engine::input().axis(horizontalAxisName); }
