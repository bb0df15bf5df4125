#pragma once
// The driving scene's speedometer: a bar filled by the share of the terminal speed and the
// speed in km/h, for whichever vehicle under `PlayerMain` is switched on.

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class SpeedGauge : public engine::Component {
 public:
  /// The parent of the vehicles (the level run's `PlayerMain`).
  engine::Ref<engine::Object> PlayerMain;
  /// Filled by the share of the terminal speed (optional).
  engine::Ref<engine::Image> fill;
  /// The speed in km/h (optional).
  engine::Ref<engine::Text> label;

  void on_frame() override;

  static void describe(engine::SchemaBuilder<SpeedGauge>& s);
};
