#include "game/side/pid_controller.h"

#include <algorithm>

#include "engine/core/clock.h"

float PIDController::Seek(float seekValue, float currentValue) {
  const float dt = engine::fixed_delta_time();
  const float error = seekValue - currentValue;
  integral += error * dt;
  const float derivative = (error - lastProportional) / dt;
  lastProportional = error;
  const float output = error * pCoeff + integral * iCoeff + derivative * dCoeff;
  // A scene may give the limits the wrong way round; clamp must not see min > max.
  return std::clamp(output, std::min(minimum, maximum), std::max(minimum, maximum));
}
