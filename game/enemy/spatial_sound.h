#pragma once
// Places a sound source around the player's ears, so Morwick's steps and voice tell where she
// is: full volume within `near_distance`, silent beyond `far_distance`, fading between (by the
// square, as loudness falls off in a room), and panned toward the side of the player's view she
// is on.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class SpatialSound final : public engine::Component {
 public:
  /// The source placed; the one on the same object when left empty.
  engine::Ref<engine::AudioSource> source;
  /// Full volume up to here, metres.
  float near_distance = 1.5f;
  /// Silent from here on, metres.
  float far_distance = 14.0f;
  /// How far to one side a sound straight to the player's left or right is panned (0..1); the
  /// far ear still hears the rest.
  float pan_width = 0.8f;

  /// Takes the source and its full volume.
  void on_start() override;
  /// Sets this frame's volume and pan from where the player's camera is and faces.
  void on_late_frame() override;

  /// The share of the full volume heard at `distance` metres.
  float gain_at(float distance) const;
  /// The pan for a sound at `at` heard by a listener at `ear` whose right hand points along
  /// `right`.
  float pan_for(engine::Vec3 ear, engine::Vec3 right, engine::Vec3 at) const;

  static void describe(engine::SchemaBuilder<SpatialSound>& s);

 private:
  float full_volume_ = 1;
};
