#pragma once
// A camera turned freely (yaw and pitch) by dragging one finger, its angles kept in 0..360.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

class QuorvelCamera : public engine::Component {
 public:
  /// Touch positions at the press and now (screen pixels).
  engine::Vec2 firstpoint{0, 0};
  engine::Vec2 secondpoint{0, 0};
  /// Current yaw and pitch, degrees.
  float xAngle = 0;
  float yAngle = 0;
  /// Yaw and pitch at the press.
  float xAngTemp = 0;
  float yAngTemp = 0;

  void on_start() override;
  /// A drag over the full height changes the pitch by 90 degrees (dragging up lowers it), over
  /// the full width the yaw by 180; upside down, sideways drags turn the other way.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<QuorvelCamera>& s);
};
