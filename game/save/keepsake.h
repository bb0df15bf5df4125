#pragma once
// Something the player finds in the free house: walking into its trigger volume takes it (the
// object is removed, with a sound on a source that stays). A checkpoint remembers which ones
// were taken (`SavedTriggers`).

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

class Keepsake final : public engine::Component {
 public:
  /// Only an object with this tag takes it.
  std::string tag = "Player";
  /// Plays `clip` when it is taken; it must not be on the keepsake itself.
  engine::Ref<engine::AudioSource> sound;
  engine::AssetRef<engine::AudioClip> clip;

  void on_trigger_enter(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<Keepsake>& s);
};
