#pragma once
// A pedal for the vehicle scenes: calls one list of bindings when pressed and another when let
// go, by finger, mouse or its keyboard key, so holding it holds a vehicle control.

#include <vector>

#include "engine/core/key.h"
#include "engine/data/binding.h"
#include "engine/ui/selectable.h"

class HoldButton : public engine::Selectable {
 public:
  /// Called when the button goes down.
  std::vector<engine::Binding> on_down;
  /// Called when it is let go (also when it is switched off while held).
  std::vector<engine::Binding> on_up;
  /// A keyboard key that holds the button too (None: none).
  engine::Key key = engine::Key::None;
  /// Held in the last frame.
  bool held = false;

  void on_frame() override;
  void on_disable() override;

  static void describe(engine::SchemaBuilder<HoldButton>& s);
};
