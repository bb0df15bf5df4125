#pragma once
// Makes a sound source quieter the farther it is from the player's camera, so Morwick's steps
// and voice tell how near she is: full volume within `near_distance`, silent beyond
// `far_distance`, fading between (by the square, as loudness falls off in a room).

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class SoundFalloff final : public engine::Component {
 public:
  /// The source faded; the one on the same object when left empty.
  engine::Ref<engine::AudioSource> source;
  /// Full volume up to here, metres.
  float near_distance = 1.5f;
  /// Silent from here on, metres.
  float far_distance = 14.0f;

  /// Takes the source and its full volume.
  void on_start() override;
  /// Sets this frame's volume.
  void on_late_frame() override;

  /// The share of the full volume heard at `distance` metres.
  float gain_at(float distance) const;

  static void describe(engine::SchemaBuilder<SoundFalloff>& s);

 private:
  float full_volume_ = 1;
};
