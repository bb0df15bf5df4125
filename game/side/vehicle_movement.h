#pragma once
// The hover vehicle with one ground ray: held at its height over whatever `whatIsGround` hits,
// falling when the ray finds nothing, and driven only while it hovers.

#include "engine/core/layer.h"
#include "game/side/hover_vehicle.h"

class VehicleMovement : public HoverVehicle {
 public:
  /// Length of the ground ray.
  float maxGroundDist = 5;
  /// Layers the ground ray hits.
  engine::LayerMask whatIsGround = engine::LayerMask::nothing();
  /// The ground ray hit in this step.
  bool isOnGround = false;

  void on_physics_step() override;
  /// While the left button is held, turns `shipBody` 2 degrees a frame about its own up axis.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<VehicleMovement>& s);

 private:
  void CalculateHover();
};
