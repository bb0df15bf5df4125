#pragma once
// Makes the light on its object flicker: every `delay` seconds the intensity jumps between
// `minIntensity` and `maxIntensity`. An intensity set from elsewhere to a third value stops the
// flicker, since it is then neither of the two.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/render/light.h"

class flash final : public engine::Component {
 public:
  /// Seconds between two switches (0: every frame).
  float delay = 0;
  float minIntensity = 0;
  float maxIntensity = 0;
  /// Start at the low intensity instead of the high one.
  bool startAtMin = false;
  /// The light on this object, found when the component is created.
  engine::Ref<engine::Light> myLight;
  /// Seconds since the last switch.
  float timeElapsed = 0;

  void on_create() override;
  void on_frame() override;

  /// Switches the intensity once: the low one to the high one and back.
  void ToggleLight();

  static void describe(engine::SchemaBuilder<flash>& s);
};
