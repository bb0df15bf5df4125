#include "game/side/player_input.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_services.h"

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
  if (in.button_down("Cancel") && !engine::device().is_editor()) engine::device().quit();
  thruster = 0;
  rudder = 0;
  isBraking = false;
  thruster = in.axis(verticalAxisName);
  isBraking = in.button(brakingKey);
}

void PlayerInput::BckButton() { rudder = engine::input().axis(horizontalAxisName); }
