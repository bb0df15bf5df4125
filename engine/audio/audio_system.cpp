/*
 * Joins the sources, the mixer and the output. Each frame it asks the mixer which sources have
 * voices, pushes the current settings of just those, then moves the output on by real time.
 * Listener and master volume go to the mixer as one product, while source and bus volume are
 * combined per source. The static listener at the end forwards to the running system and falls
 * back on its own copies when there is none.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem* audio_system() { return World::has_current() ? World::current().find_system<AudioSystem>() : nullptr; }

// The mixer is built from the output, so output_ must stay declared before mixer_. The fallback
// rate and the null checks are needed because the assertion runs only after both members are
// built.
AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), mixer_(output_ ? output_->sample_rate() : 44100, output_ && output_->audible()) {
  MORWICK_ASSERT(output_, "AudioSystem needs an output (the SDL device, or NullAudioOutput for the silent clock)");
  output_->start(mixer_);
}

// The output must stop pulling before the members go, as mixer_ is destroyed ahead of output_.
AudioSystem::~AudioSystem() { output_->stop(); }

void AudioSystem::set_paused(bool paused) {
  paused_ = paused;
  // A listener volume of 0.5 under a master of 0.8 reaches the mixer as 0.4.
  mixer_.set_listener(volume_ * master_, paused_);
}

void AudioSystem::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  mixer_.set_listener(volume_ * master_, paused_);
}

void AudioSystem::set_master_volume(float volume) {
  // Clamping would let a NaN through, so a value that is not finite counts as full volume.
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  mixer_.set_listener(volume_ * master_, paused_);
}

void AudioSystem::set_bus_volume(AudioBus bus, float volume) {
  // Nothing is pushed here; sounding sources pick up the new volume at the next update.
  buses_[static_cast<size_t>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float AudioSystem::heard_volume(const AudioSource& s) const {
  if (bus_muted(s.bus)) return 0;
  return std::clamp(s.volume, 0.0f, 1.0f) * bus_volume(s.bus);
}

void AudioSystem::add(AudioSource& source) { sources_.add(source); }
void AudioSystem::remove(AudioSource& source) { sources_.remove(source); }

// The fields are public and may hold any number, so they are brought into range here on the way to
// the mixer.
void AudioSystem::refresh(const AudioSource& s) {
  mixer_.set_source(s.id_, heard_volume(s), std::clamp(s.pitch, 0.0f, 3.0f), s.loop, s.paused_,
                    std::clamp(s.pan, -1.0f, 1.0f));
}

void AudioSystem::update(World& world, float) {
  // Only a source with a voice has anything to hand the mixer: a house holds dozens of sources
  // and a few sound at once, and each hand-over takes the mixer's lock.
  mixer_.voiced_sources(voiced_);
  if (!voiced_.empty()) {
    sources_.snapshot(sources_walk_);
    for (const auto& r : sources_walk_)
      if (const AudioSource* s = r.get(); s && s->is_live() && std::binary_search(voiced_.begin(), voiced_.end(), s->id_))
        refresh(*s);
  }
  // Real time: a frozen game still hears its music.
  output_->update(mixer_, world.clock().unscaled_delta);
}

// ---- the listener -----------------------------------------------------------------------------

namespace {
bool g_paused = false;
float g_volume = 1;
}  // namespace

void AudioListener::set_paused(bool paused) {
  // Stored even when a system takes the value too, so it can still be read back once that system
  // is gone.
  g_paused = paused;
  if (AudioSystem* s = audio_system()) s->set_paused(paused);
}

bool AudioListener::paused() {
  if (const AudioSystem* s = audio_system()) return s->paused();
  return g_paused;
}

void AudioListener::set_volume(float volume) {
  g_volume = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* s = audio_system()) s->set_volume(volume);
}

float AudioListener::volume() {
  if (const AudioSystem* s = audio_system()) return s->volume();
  return g_volume;
}

}  // namespace engine
