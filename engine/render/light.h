#pragma once
/// A light: directional (along its object's forward axis, like the moon through a window),
/// point (all around, fading to nothing at `range`) or spot (a cone of `spot_angle` degrees
/// along forward, like the torch). `intensity` scales its colour; disabled, it gives no light.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
MORWICK_ENUM_NAMES(LightType, "Directional", "Point", "Spot")

class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spot_angle = 30;

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<Light>& s);
};

}  // namespace engine
