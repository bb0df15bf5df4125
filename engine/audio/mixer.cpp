/*
 * Sums the playing voices into stereo and decides when each one ends. Calls for a source add,
 * replace, adjust or erase entries in one shared voice list, and each of them takes the same
 * mutex, because the output may pull frames from another thread. Sound comes from mix, which reads
 * the clips and then moves the voices on, while advance only moves them. Both go through step, so
 * a voice runs out by the same arithmetic whether or not it is heard.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

float soft_limit(float x) {
  // Below the knee the mix passes untouched; above it the peaks bend smoothly toward full scale
  // instead of being cut flat (a cut peak crackles: her step beside the ticking clock).
  constexpr float kKnee = 0.8f;
  // With x = 1.0, over is 1 and the result 0.8 + 0.2 * 1/2 = 0.9; with 1.8, over is 5 and the
  // result about 0.967.
  const float a = std::abs(x);
  // Written as a negated test so that NaN, which fails every comparison, lands here too and
  // becomes silence.
  if (!(a > kKnee)) return std::isnan(x) ? 0.0f : x;
  const float over = (a - kKnee) / (1 - kKnee);
  const float bent = kKnee + (1 - kKnee) * over / (1 + over);
  return x < 0 ? -bent : bent;
}

Mixer::Mixer(int output_rate, bool audible) : output_rate_(output_rate > 0 ? output_rate : 44100), audible_(audible) {}

void Mixer::play(uint32_t source, const AudioClip& clip, float volume, float scale, float pitch, bool loop,
                 bool one_shot) {
  // Synthesise outside the lock: the output thread never waits for a recipe.
  const std::vector<float>* samples = audible_ ? &clip.samples() : nullptr;
  std::lock_guard lock(mutex_);
  if (!one_shot)
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source && !v.one_shot; });
  // The voice keeps bare pointers to the clip and its samples, so both must stay alive and in
  // place until the voice is erased. It starts centred and unpaused; pan and pause reach it only
  // through set_source.
  Voice v{source, &clip, samples, static_cast<double>(clip.sample_count())};
  v.volume = volume;
  v.scale = scale;
  v.pitch = pitch;
  v.loop = loop && !one_shot;
  v.one_shot = one_shot;
  voices_.push_back(v);
}

void Mixer::stop(uint32_t source, bool one_shots_too) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.source == source && (one_shots_too || !v.one_shot); });
}

void Mixer::set_source(uint32_t source, float volume, float pitch, bool loop, bool paused, float pan) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.source != source) continue;
    v.volume = volume;
    v.pitch = pitch;
    v.pan = std::clamp(pan, -1.0f, 1.0f);
    // One-shots take the new volume, pitch and pan but not loop or pause: a looping one-shot would
    // never end, and one already started rings out while its source is paused.
    if (!v.one_shot) {
      v.loop = loop;
      v.paused = paused;
    }
  }
}

void Mixer::voiced_sources(std::vector<uint32_t>& out) const {
  out.clear();
  {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_) out.push_back(v.source);
  }
  // Sorted first because unique only drops equal neighbours, and a source with one-shots appears
  // several times.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool Mixer::playing(uint32_t source) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [source](const Voice& v) { return v.source == source; });
}

bool Mixer::main_playing(uint32_t source) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [source](const Voice& v) { return v.source == source && !v.one_shot; });
}

float Mixer::main_time(uint32_t source) const {
  std::lock_guard lock(mutex_);
  // The position counts clip samples, so sample 11025 of a 22050 Hz clip is 0.5 s at any pitch. A
  // loop's time falls back when it wraps.
  for (const Voice& v : voices_)
    if (v.source == source && !v.one_shot) return static_cast<float>(v.position / v.clip->sample_rate());
  return 0;
}

size_t Mixer::voice_count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::set_listener(float volume, bool paused) {
  std::lock_guard lock(mutex_);
  listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
  listener_paused_ = paused;
}

bool Mixer::step(Voice& v, double frames) const {
  if (v.paused) return true;
  // Clip samples per output frame: a 22050 Hz clip on a 44100 Hz output at pitch 1 moves 0.5 a
  // frame, at pitch 2 a whole sample.
  const double rate = static_cast<double>(v.clip->sample_rate()) / output_rate_ * v.pitch;
  v.position += frames * rate;
  if (v.position < v.length) return true;
  // An empty clip ends even when looped, which also keeps a zero divisor out of fmod.
  if (!v.loop || v.length <= 0) return false;
  v.position = std::fmod(v.position, v.length);
  return true;
}

void Mixer::mix(float* out, int frames) {
  // Cleared before the pause check, so a paused listener gets silence and not whatever the buffer
  // held.
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  if (listener_paused_) return;
  for (Voice& v : voices_) {
    if (!v.samples) v.samples = &v.clip->samples();  // a clip started before the output was audible
    const std::vector<float>& s = *v.samples;
    const double rate = static_cast<double>(v.clip->sample_rate()) / output_rate_ * v.pitch;
    const float gain = v.volume * v.scale * listener_volume_;
    if (v.paused || s.empty()) continue;
    // Works on a copy; the voice's own position moves once, in step, after the whole block is
    // mixed.
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
      if (pos >= static_cast<double>(s.size())) {
        if (!v.loop) break;
        pos = std::fmod(pos, static_cast<double>(s.size()));
      }
      const auto k = static_cast<size_t>(pos);
      const float frac = static_cast<float>(pos - static_cast<double>(k));
      const float a = s[k];
      // Past the last sample a loop blends into its first one, and any other clip into silence.
      const float b = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : 0.0f);
      const float sample = (a + (b - a) * frac) * gain;
      // Panned, the far side falls away; centred, both sides play it whole.
      out[2 * i] += sample * std::min(1.0f, 1 - v.pan);
      out[2 * i + 1] += sample * std::min(1.0f, 1 + v.pan);
      pos += rate;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = soft_limit(out[i]);
  std::erase_if(voices_, [this, frames](Voice& v) { return !step(v, frames); });
}

void Mixer::advance(double seconds) {
  if (seconds <= 0) return;
  std::lock_guard lock(mutex_);
  if (listener_paused_) return;
  // Fractions of a frame are kept: 0.01 s at 44100 Hz is 441 frames, 0.0001 s is 4.41.
  const double frames = seconds * output_rate_;
  std::erase_if(voices_, [this, frames](Voice& v) { return !step(v, frames); });
}

}  // namespace engine
