#pragma once
// A noise trap: a trigger volume on the floor (tins on a string, a loose board) that clatters
// when the player walks into it and sends Morwick running toward it along its noise path, as a
// knocked-down frame does. Later levels scatter them where the way is narrow.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"

class NoiseTrap final : public engine::Component {
 public:
  /// The way Morwick runs when she hears it (one of the noise paths, ending at a return point).
  engine::Ref<engine::Path> noisePath;
  /// The clatter.
  engine::Ref<engine::AudioSource> sound;
  /// Times the player has set it off in this run.
  int sprung = 0;

  void on_trigger_enter(engine::Collider& other) override;

  static void describe(engine::SchemaBuilder<NoiseTrap>& s);
};
