#pragma once
/// Sounds that come now and then: one of its clips, drawn at random, every `min_interval` to
/// `max_interval` seconds of game time (so a frozen game hears none), at a random share of the
/// source's volume, and from a random spot within `spread` metres of where the object started
/// (with a `SpatialSound` beside it, each sound comes from its own side). It keeps its own
/// seeded generator, so adding one to a scene changes no other random draw.

#include <random>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

namespace engine {

class RandomSounds final : public Component {
 public:
  /// The clips, one drawn each time.
  std::vector<AssetRef<AudioClip>> clips;
  /// The source that plays them; the one on the same object when left empty.
  Ref<AudioSource> source;
  /// Seconds between two sounds, at least and at most.
  float min_interval = 8;
  float max_interval = 20;
  /// The share of the source's volume, at least and at most (0..1).
  float min_volume = 0.5f;
  float max_volume = 1;
  /// How far from its starting point the object moves for each sound, metres (0: it stays).
  float spread = 0;
  /// The generator's seed.
  int seed = 1;

  /// Takes the source and the starting point and draws the first wait.
  void on_start() override;
  /// Counts down the wait; at its end plays one clip and draws the next wait.
  void on_frame() override;
  /// Seconds until the next sound.
  float time_to_next() const { return wait_; }

  static void describe(SchemaBuilder<RandomSounds>& s);

 private:
  float draw(float lo, float hi);
  std::mt19937 generator_{1};
  Vec3 home_{0, 0, 0};
  float wait_ = 0;
};

}  // namespace engine
