#pragma once
/// Sound through SDL2's audio device: 44.1 kHz stereo float frames pulled by SDL's audio
/// thread from the mixer. SDL's audio subsystem, once up, is kept until the process ends.
/// Lacks: choosing a device, following a device that is unplugged.
/// Links: SDL2.

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/audio/audio_output.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
 public:
  /// Opens the default device; nullptr with `error` set when there is none.
  static std::unique_ptr<SdlAudioOutput> open(std::string& error);
  ~SdlAudioOutput() override;

  int sample_rate() const override { return rate_; }
  bool audible() const override { return true; }
  void start(Mixer& mixer) override;
  void update(Mixer&, float) override {}
  void stop() override;

 private:
  SdlAudioOutput() = default;
  static void pull(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  Mixer* mixer_ = nullptr;
};

}  // namespace engine
