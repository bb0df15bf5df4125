/*
 * Turns a component's settings into voices in the audio system's mixer, keyed by the source's id.
 * Starting a sound hands the mixer a volume already scaled by the bus, then offers a caption.
 * Later changes to the fields reach the mixer through the system's refresh, which pause and resume
 * call at once. Without an audio system, playback calls make no sound and queries report nothing
 * playing.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/caption_service.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(AudioSource);

namespace {
// Gives each source its own number, by which the mixer tells one source's voices from another's.
uint32_t g_next_id = 1;
float clamp_pitch(float p) { return std::clamp(p, 0.0f, 3.0f); }
}  // namespace

AudioSource::AudioSource() : id_(g_next_id++) {}

AudioSystem* AudioSource::system() const { return audio_system(); }

void AudioSource::play() {
  AudioSystem* sys = system();
  const AudioClip* c = clip.get();
  if (!sys || !c || !is_live()) return;
  // Cleared first, or the next refresh would pass the old pause on to the new sound.
  paused_ = false;
  sys->mixer().play(id_, *c, sys->heard_volume(*this), 1, clamp_pitch(pitch), loop, false);
  post_caption(*c);
}

void AudioSource::stop() {
  paused_ = false;
  if (AudioSystem* sys = system()) sys->mixer().stop(id_, false);
}

void AudioSource::pause() {
  // Set before refresh, which reads this flag to tell the mixer. The flag is kept even when there
  // is no audio system.
  paused_ = true;
  if (AudioSystem* sys = system()) sys->refresh(*this);
}

void AudioSource::resume() {
  paused_ = false;
  if (AudioSystem* sys = system()) sys->refresh(*this);
}

bool AudioSource::is_playing() const {
  const AudioSystem* sys = system();
  return sys && sys->mixer().playing(id_);
}

float AudioSource::time() const {
  const AudioSystem* sys = system();
  return sys ? sys->mixer().main_time(id_) : 0.0f;
}

void AudioSource::play_one_shot(const AudioClip* one, float volume_scale) {
  AudioSystem* sys = system();
  if (!sys || !one || !is_live()) return;
  // The scale has a floor of 0 but no ceiling here. A source at volume 0.5 on a bus at 0.8 is
  // heard at 0.4, and a scale of 0.5 brings this one-shot to 0.2.
  sys->mixer().play(id_, *one, sys->heard_volume(*this), std::max(volume_scale, 0.0f), clamp_pitch(pitch), false, true);
  post_caption(*one);
}

void AudioSource::post_caption(const AudioClip& sound) const {
  // A sound too far away to hear (its own volume faded to nothing) has nothing to caption; the
  // player's volume settings count for nothing here, as a player who turns sound down to read
  // captions needs them most.
  if (volume < kSilentVolume) return;
  if (CaptionService* captions = caption_service())
    captions->sound_started(caption, sound.name(), transform().position(), located);
}

void AudioSource::on_enable() {
  // Joins the system's list before playing, since the per-frame refresh reaches only listed
  // sources.
  if (AudioSystem* sys = system()) sys->add(*this);
  if (play_on_enable) play();
}

void AudioSource::on_disable() {
  paused_ = false;
  if (AudioSystem* sys = system()) {
    // Unlike stop(), this passes true so that one-shots end along with the clip.
    sys->mixer().stop(id_, true);
    sys->remove(*this);
  }
}

// The play_one_shot method is bound to the variant taking an asset reference, so data can name the
// clip.
void AudioSource::describe(SchemaBuilder<AudioSource>& s) {
  s.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("pan", &AudioSource::pan)
      .field("loop", &AudioSource::loop)
      .field("play_on_enable", &AudioSource::play_on_enable)
      .field("bus", &AudioSource::bus)
      .field("caption", &AudioSource::caption)
      .field("located", &AudioSource::located)
      .property<bool>(
          "playing", [](const AudioSource& a) { return a.is_playing(); }, {}, false)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("resume", &AudioSource::resume)
      .method("play_one_shot", &AudioSource::play_one_shot_named);
}

}  // namespace engine
