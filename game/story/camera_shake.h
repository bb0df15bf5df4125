#pragma once
// Shakes a camera about its resting place while `shakeDuration` lasts, then puts it back.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"

class CameraShake final : public engine::Component {
 public:
  /// The object shaken; the component's own object when left unset.
  engine::Ref<engine::Object> camTransform;
  /// Seconds of shaking left.
  float shakeDuration = 0;
  /// Radius of the shake, metres.
  float shakeAmount = 0.7f;
  /// How fast `shakeDuration` runs down (1: in game seconds).
  float decreaseFactor = 1.0f;
  /// The local position to return to, taken when the component is enabled.
  engine::Vec3 originalPos{0};

  /// Takes its own object when `camTransform` is unset.
  void on_create() override;
  /// Remembers the resting place.
  void on_enable() override;
  /// One shake step, or back to rest once the time is up.
  void on_frame() override;

  static void describe(engine::SchemaBuilder<CameraShake>& s);
};
