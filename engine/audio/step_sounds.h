#pragma once
/// Footsteps for anything that walks: every `stride` metres its object moves over the ground
/// (height changes do not count), the `AudioSource` on the same object plays the next of
/// `clips` as a one-shot, so the source's caption ("[slow footsteps]") shows with each step
/// while captions are on. A teleport (a jump of more than `max_step` in one frame) is not
/// walked and plays nothing.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class StepSounds final : public Component {
 public:
  /// Played in turn, one a step.
  std::vector<AssetRef<AudioClip>> clips;
  /// Metres between steps.
  float stride = 0.7f;
  /// Volume scale of each step's one-shot.
  float volume = 1;
  /// Metres in one frame beyond which a move counts as a teleport.
  float max_step = 1.5f;

  /// Steps played so far.
  int steps() const { return steps_; }
  void on_enable() override;
  void on_frame() override;
  static void describe(SchemaBuilder<StepSounds>& s);

 private:
  Vec3 last_{0, 0, 0};
  float walked_ = 0;
  int steps_ = 0;
  size_t next_ = 0;
};

}  // namespace engine
