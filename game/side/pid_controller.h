#pragma once
// The small controller that holds a hover vehicle at its height: proportional, integral and
// derivative terms on the fixed physics step, clamped to a range.

#include "engine/data/schema.h"

/// A PID controller record, set in scenes as a field of the component that uses it.
struct PIDController {
  static constexpr std::string_view kTypeName = "PIDController";
  /// Weight of the error.
  float pCoeff = 0.8f;
  /// Weight of the error summed over time.
  float iCoeff = 0.0002f;
  /// Weight of the error's rate of change.
  float dCoeff = 0.2f;
  /// Lowest output.
  float minimum = -1;
  /// Highest output.
  float maximum = 1;
  /// The error summed over time (error × step per call).
  float integral = 0;
  /// The error of the last call, for the derivative.
  float lastProportional = 0;

  /// One step toward `seekValue` from `currentValue`: the output in [`minimum`, `maximum`].
  /// Meant to be called once per physics step: the step length is the fixed step.
  float Seek(float seekValue, float currentValue);

  static void describe(engine::SchemaBuilder<PIDController>& s) {
    s.field("pCoeff", &PIDController::pCoeff)
        .field("iCoeff", &PIDController::iCoeff)
        .field("dCoeff", &PIDController::dCoeff)
        .field("minimum", &PIDController::minimum)
        .field("maximum", &PIDController::maximum)
        .state("integral", &PIDController::integral)
        .state("lastProportional", &PIDController::lastProportional);
  }
};
