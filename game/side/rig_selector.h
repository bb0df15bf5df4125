#pragma once
// The camera gallery's switch: one camera rig on at a time, with its caption.

#include <vector>

#include "engine/core/object.h"
#include "engine/data/schema.h"

class RigSelector : public engine::Component {
 public:
  /// The rigs, each an object with its camera.
  std::vector<engine::Ref<engine::Object>> rigs;
  /// One caption per rig, same order (optional).
  std::vector<engine::Ref<engine::Object>> captions;
  /// The rig switched on (0-based).
  int current = 0;

  void on_start() override;
  /// Switches rig `index` on and every other rig off; an index out of range is logged.
  void Select(int index);

  static void describe(engine::SchemaBuilder<RigSelector>& s);
};
