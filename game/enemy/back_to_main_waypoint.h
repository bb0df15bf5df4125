#pragma once
// The end of a noise path: when Morwick walks into it she goes back to her main path and her
// hearing volumes disarm.

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

class backtoMainWayPointMorwick final : public engine::Component {
 public:
  /// Morwick (tagged "Enemy") walking in goes back to her main path.
  void on_trigger_enter(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<backtoMainWayPointMorwick>&) {}
};
