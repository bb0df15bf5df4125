#include "backends/sdl2/sdl_audio_output.h"

#include <cstring>

#include "engine/audio/mixer.h"

namespace engine {

namespace {

// SDL's audio subsystem comes up once and stays for the process. Shutting it down joins the
// ALSA hot-plug thread, which sleeps in 100 ms naps: on a machine without a sound device every
// failed open (and every output closed on a restart) would stall the caller that long, and the
// first frame with it.
bool hold_audio_subsystem(std::string& error) {
  static bool held = false;
  if (held) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  held = true;
  return true;
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
  if (!hold_audio_subsystem(error)) return nullptr;
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::pull;
  want.userdata = out.get();
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (out->device_ == 0) {
    error = std::string("SDL audio device: ") + SDL_GetError();
    return nullptr;
  }
  out->rate_ = have.freq;
  return out;
}

SdlAudioOutput::~SdlAudioOutput() { stop(); }

void SdlAudioOutput::start(Mixer& mixer) {
  SDL_LockAudioDevice(device_);
  mixer_ = &mixer;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::stop() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to return
  device_ = 0;
  mixer_ = nullptr;
}

void SdlAudioOutput::pull(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  if (!out->mixer_) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  out->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine
