#pragma once
// Tells the driver the run is over once the vehicle has left the road: the level run only
// raises its fall flag, so without this the vehicle would sit in the grass with no way on.

#include "engine/core/object.h"
#include "engine/data/schema.h"

class RoadExitNotice : public engine::Component {
 public:
  /// The panel shown (with its ways on: again, the garage, the menu).
  engine::Ref<engine::Object> panel;
  /// Seconds of game time between the fall and the panel, so the fall itself is seen.
  float delay = 1.5f;
  /// Game time since the fall was noticed (-1: not yet).
  float since = -1;

  void on_frame() override;

  static void describe(engine::SchemaBuilder<RoadExitNotice>& s);
};
