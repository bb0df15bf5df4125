#pragma once
// A bell that rings when something passes through its trigger volume: a solid collider marked
// `is_trigger` on the same object reports what enters and leaves it. A pair with a trigger is
// reported only when one side moves (a rigid body), so a falling ball sets it off and the floor
// never does.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"

class DoorBell : public engine::Component {
 public:
  static constexpr bool kSampleOnly = true;

  /// Where the rings are written (optional).
  engine::Ref<engine::Text> sign;
  /// Times something came in.
  int rings = 0;
  /// What is inside the volume now.
  int inside = 0;
  /// The name of the last thing that came in.
  std::string last;

  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<DoorBell>& s);
};
