#pragma once
// A camera turned left and right by dragging one finger across the screen; its pitch is fixed.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

class cameraMove : public engine::Component {
 public:
  /// Touch positions at the press and now (screen pixels).
  engine::Vec2 FirstPoint{0, 0};
  engine::Vec2 SecondPoint{0, 0};
  /// Current yaw, degrees.
  float xAngle = 0;
  /// The fixed pitch, degrees.
  float yAngle = 0;
  /// Yaw at the press.
  float xAngleTemp = 0;

  void on_start() override;
  /// A drag across the full screen width turns the camera 180 degrees.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<cameraMove>& s);
};
