/*
 * Turns a recipe into samples, layer by layer. Each layer runs an oscillator through its optional
 * filters and envelope and is added to the clip; in a loop, layers that span the whole clip go to
 * a separate, longer buffer that is cross-faded at the join. Echo follows on the summed clip, then
 * gain, then a peak check that scales the whole clip down. The noise generator is seeded from the
 * layer, so a recipe gives the same samples each time.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;

// The release multiplies whatever level the other stages give, so a layer too short to reach its
// sustain still fades to zero at its end.
float envelope_at(const Envelope& e, float t, float duration) {
  float level;
  if (t < e.attack) {
    level = e.attack > 0 ? t / e.attack : 1.0f;
  } else if (t < e.attack + e.decay) {
    level = 1.0f - (1.0f - e.sustain) * (e.decay > 0 ? (t - e.attack) / e.decay : 1.0f);
  } else {
    level = e.sustain;
  }
  const float release_start = duration - e.release;
  if (t > release_start && e.release > 0) level *= std::max(0.0f, (duration - t) / e.release);
  return level;
}

/// A small deterministic noise generator (xorshift).
struct Noise {
  uint32_t state;
  float next() {
    // Xorshift never leaves a state of zero, so the state must start at something else.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float wave_at(Wave w, float phase, Noise& noise) {
  // Phase counts cycles, not radians, and only its fraction matters: 2.25 is a quarter of the way
  // through a wave.
  const float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(kTau * p);
    case Wave::Square:
      return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2.0f * p - 1.0f;
    case Wave::Triangle:
      return 1.0f - 4.0f * std::abs(p - 0.5f);
    case Wave::Noise:
      return noise.next();
  }
  return 0;
}
}  // namespace

size_t sample_count(float length, int sample_rate) {
  return static_cast<size_t>(std::max(1.0f, std::ceil(length * static_cast<float>(sample_rate))));
}

std::vector<float> synthesize(const SoundRecipe& recipe, int sample_rate) {
  const size_t total = sample_count(recipe.length, sample_rate);
  std::vector<float> out(total, 0.0f);
  const float dt = 1.0f / static_cast<float>(sample_rate);
  // A loop's held layers (the whole clip long) run on past the end and fade over their own
  // beginning, so what ends the loop leads straight into what starts it; any other layer that
  // runs past the end goes on from the start.
  const size_t fade = recipe.loop ? std::min(total / 4, static_cast<size_t>(0.25f * static_cast<float>(sample_rate))) : 0;
  // A 2 s loop at 44100 Hz has 88200 samples and a fade of 11025, a quarter of a second; loops
  // under a second fade over a quarter of their length.
  std::vector<float> held(recipe.loop ? total + fade : 0, 0.0f);
  for (const Layer& layer : recipe.layers) {
    const bool whole = recipe.loop && layer.start <= 0 && layer.duration >= recipe.length;
    const auto first = static_cast<size_t>(std::max(0.0f, layer.start) * static_cast<float>(sample_rate));
    const size_t count = whole ? total + fade : static_cast<size_t>(layer.duration * static_cast<float>(sample_rate));
    const float span = whole ? static_cast<float>(count) * dt : layer.duration;
    // The added 1 keeps seed 0 from giving the generator a zero state.
    Noise noise{layer.seed * 2654435761u + 1};
    float phase = 0, low = 0, high_in = 0, high_out = 0;
    const float low_k = layer.lowpass > 0 ? 1.0f - std::exp(-kTau * layer.lowpass * dt) : 1.0f;
    const float high_k = layer.highpass > 0 ? 1.0f / (1.0f + kTau * layer.highpass * dt) : 0.0f;
    // The end pitch as a multiple of the start, raised below to the share of the layer passed:
    // from 440 to 880 Hz the ratio is 2 and the midpoint about 622 Hz.
    const float ratio = layer.frequency_end > 0 ? layer.frequency_end / layer.frequency : 1.0f;
    for (size_t i = 0; i < count && (recipe.loop ? i < total + fade : first + i < total); ++i) {
      const float t = static_cast<float>(i) * dt;
      const float along = span > 0 ? std::min(1.0f, t / span) : 0;
      float f = layer.frequency * std::pow(ratio, along);
      if (layer.vibrato_depth > 0) f *= 1.0f + layer.vibrato_depth * std::sin(kTau * layer.vibrato_rate * t);
      // Phase is summed step by step because the frequency changes; computing it as frequency
      // times time would jump during a sweep or vibrato.
      phase += f * dt;
      float s = wave_at(layer.wave, phase, noise);
      if (layer.lowpass > 0) s = low += (s - low) * low_k;
      if (layer.highpass > 0) {
        const float h = high_k * (high_out + s - high_in);
        high_in = s;
        s = high_out = h;
      }
      const float v = s * layer.amplitude * envelope_at(layer.envelope, t, span);
      if (whole)
        held[i] += v;
      else
        out[(first + i) % total] += v;
    }
  }
  // At i = 0 the weight is all on held[total], the sample that follows the clip's last one, so the
  // join continues the same wave. Over the fade the weight moves to the true beginning, and the
  // two shares always add up to 1.
  for (size_t i = 0; i < held.size() && i < total; ++i) {
    const float in = i < fade ? static_cast<float>(i) / static_cast<float>(fade) : 1.0f;
    out[i] += held[i] * in + (i < fade ? held[total + i] * (1 - in) : 0.0f);
  }
  if (recipe.echo_delay > 0 && recipe.echo_feedback > 0) {
    const auto d = static_cast<size_t>(recipe.echo_delay * static_cast<float>(sample_rate));
    if (recipe.loop && d > 0 && d < total) {
      // Around the circle: each pass carries the echoes on over the join; a few passes leave
      // what is still missing far below hearing.
      const std::vector<float> dry = out;
      // Each pass starts from the dry copy, so echoes are not added twice. The first pass reads a
      // tail that has no echoes yet; the later ones bring them round.
      for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < total; ++i) out[i] = dry[i] + out[(i + total - d) % total] * recipe.echo_feedback;
    } else {
      // Reads samples that already hold their own echoes, so with feedback 0.5 the repeats come at
      // 0.5, 0.25, 0.125.
      for (size_t i = d; i < total; ++i) out[i] += out[i - d] * recipe.echo_feedback;
    }
  }
  float peak = 0;
  for (float& s : out) {
    s *= recipe.gain;
    peak = std::max(peak, std::abs(s));
  }
  // Scales every sample alike, which keeps the wave's shape: a peak of 1.4 multiplies the clip by
  // 0.7.
  if (peak > 0.98f)
    for (float& s : out) s *= 0.98f / peak;  // never clip
  return out;
}

}  // namespace engine
