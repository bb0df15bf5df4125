#pragma once
/// The silent clock: an audio output that plays nothing and moves every voice on by each
/// frame's real time, so headless runs and `--nosound` see sounds start, loop and end exactly
/// when they would be heard. Links nothing.

#include "engine/audio/audio_output.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
 public:
  int sample_rate() const override { return 44100; }
  bool audible() const override { return false; }
  void start(Mixer&) override {}
  void update(Mixer& mixer, float real_seconds) override;
  void stop() override {}
};

}  // namespace engine
