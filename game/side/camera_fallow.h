#pragma once
// A chase camera: it keeps behind (or in front of) its target and turns toward it, both
// smoothed.

#include "engine/core/object.h"
#include "engine/data/schema.h"

class cameraFallow : public engine::Component {
 public:
  /// What it follows.
  engine::Ref<engine::Object> target;
  /// Distance along the target's forward axis.
  float distance = 3;
  /// Height above the target, used only in front of it.
  float height = 3;
  /// Position smoothing rate.
  float damping = 5;
  /// Turn toward the target smoothly (true) or face it at once.
  bool smoothRotation = true;
  /// Stay behind the target (true) or in front of it.
  bool followBehind = true;
  /// Rotation smoothing rate.
  float rotationDamping = 10;

  void on_frame() override;
  /// Where the camera is heading: a point fixed to the target.
  engine::Vec3 wanted_position() const;

  static void describe(engine::SchemaBuilder<cameraFallow>& s);
};
