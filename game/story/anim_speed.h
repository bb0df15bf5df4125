#pragma once
// Sets the playback speed of one clip of its object's clip player when it starts.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"

class animSpeed final : public engine::Component {
 public:
  /// The speed (1: as authored).
  float s = 0.2f;
  /// The clip whose speed is set.
  std::string clipName;

  void on_start() override;

  static void describe(engine::SchemaBuilder<animSpeed>& b);
};
