#pragma once
// A wanderer: it faces its target, then turns and drifts toward a random point far off to
// its upper right, a little further each frame.

#include "engine/core/object.h"
#include "engine/data/schema.h"

class MotionControl : public engine::Component {
 public:
  /// What it faces first each frame (optional).
  engine::Ref<engine::Object> target;
  /// Units per second it drifts toward the point it picked.
  float movespeed = 0.35f;
  /// How fast it turns toward that point.
  int rotationSpeed = 1;
  /// Spread of the random points.
  float width = 5;
  /// Its own object and where it started, taken at start.
  engine::Ref<engine::Object> myTransform;
  engine::Vec3 startPosition{0, 0, 0};

  void on_start() override;
  void on_frame() override;

  static void describe(engine::SchemaBuilder<MotionControl>& s);
};
