#pragma once
// Input for the side tests: a world's input system, installed and returned, the mouse not
// standing in for a finger (tests queue fingers and buttons each on their own).

#include <memory>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace testing_support {

inline engine::InputSystem& add_input(engine::World& world) {
  auto system = std::make_unique<engine::InputSystem>();
  engine::InputSystem& input = *system;
  world.add_system(std::move(system), engine::system_order::kInput);
  input.set_mouse_as_touch(false);
  return input;
}

}  // namespace testing_support
