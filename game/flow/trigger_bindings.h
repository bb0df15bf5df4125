#pragma once
// Calls its bindings when an object with the given tag enters this object's trigger volume:
// the house's marked spots report the tutorial steps this way.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

class TriggerBindings : public engine::Component {
 public:
  /// Only objects with this tag set it off.
  std::string tag = "Player";
  /// Fire only the first time, then stay quiet until the scene is loaded again.
  bool once = false;
  std::vector<engine::Binding> on_enter;
  bool fired = false;

  void on_trigger_enter(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<TriggerBindings>& s) {
    s.field("tag", &TriggerBindings::tag)
        .field("once", &TriggerBindings::once)
        .field("on_enter", &TriggerBindings::on_enter)
        .state("fired", &TriggerBindings::fired);
  }
};
