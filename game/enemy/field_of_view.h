#pragma once
// How far Morwick's calm reaches: only while the player is farther than this and farther than
// her chase radius does she fall back to her idle gait.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class FieldOfView final : public engine::Component {
 public:
  /// The one in the gameplay scene, registered when it is created.
  static engine::Ref<FieldOfView> instance;
  /// The idle radius, metres.
  float viewRadius = 0;

  /// Registers `instance`.
  void on_create() override;

  static void describe(engine::SchemaBuilder<FieldOfView>& s);
};
