#pragma once
// The driver's commands for a hover vehicle, read from the input axes every frame.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"

class PlayerInput : public engine::Component {
 public:
  /// Input axis for thrust.
  std::string verticalAxisName = "Vertical";
  /// Input axis for the rudder.
  std::string horizontalAxisName = "Horizontal";
  /// Input button for braking.
  std::string brakingKey = "Brake";
  /// Thrust command, -1..1.
  float thruster = 0;
  /// Rudder command, -1..1; stays 0 unless `BckButton` is called after this frame's read.
  float rudder = 0;
  /// Brake command.
  bool isBraking = false;

  /// Quits on "Cancel" (outside the editor, and unless the screen answers the back key itself),
  /// then reads thrust and brake afresh.
  void on_frame() override;
  /// Takes the rudder from the horizontal axis (a button).
  void BckButton();
  /// A button that does not change the driving.
  void FwdButton() {}

  static void describe(engine::SchemaBuilder<PlayerInput>& s);
};
