#pragma once
// A hearing volume along a noise path. While Morwick is on her way to a noise, a player who
// walks into it (and is not hiding) gives themselves away: she runs faster, her path holds,
// and she knows where they are.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

class forSoundDetection final : public engine::Component {
 public:
  /// The hearing volume created last.
  static engine::Ref<forSoundDetection> instance;

  /// Registers `instance`.
  void on_create() override;
  /// The player walking in while her hearing is armed (and not hiding) gives themselves away.
  void on_trigger_enter(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<forSoundDetection>&) {}
};
