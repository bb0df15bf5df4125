#pragma once
// Moves its object back and forth between two places, in step with game time.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class MovingObject final : public engine::Component {
 public:
  /// The two ends of the way (entries 0 and 1).
  std::vector<engine::Ref<engine::Object>> Locations;
  /// Half-trips per second of game time.
  float Speed = 2;
  /// Its own object, whose transform moves; taken when it starts.
  engine::Ref<engine::Object> myTransform;

  void on_start() override;
  void on_frame() override;

  static void describe(engine::SchemaBuilder<MovingObject>& s);
};
