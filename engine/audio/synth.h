#pragma once
/// Sound synthesis from short recipes: layers of a waveform (sine, square, saw, triangle or
/// noise) with a pitch sweep, vibrato, an attack/decay/sustain/release envelope and simple
/// filters, placed in time and summed. Every clip of the game is made this way at load.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
  float attack = 0.005f;   ///< seconds to full level
  float decay = 0.05f;     ///< seconds down to the sustain level
  float sustain = 0.7f;    ///< level held until the release
  float release = 0.05f;   ///< seconds to silence at the end of the layer
};

struct Layer {
  Wave wave = Wave::Sine;
  float start = 0;         ///< seconds into the clip
  float duration = 0.1f;   ///< seconds, release included
  float frequency = 440;   ///< Hz at the start (noise: ignored unless filtered)
  float frequency_end = 0; ///< Hz at the end (0: no sweep); the sweep is exponential
  float amplitude = 0.5f;
  Envelope envelope;
  float lowpass = 0;       ///< cutoff in Hz (0: none)
  float highpass = 0;      ///< cutoff in Hz (0: none)
  float vibrato_rate = 0;  ///< Hz
  float vibrato_depth = 0; ///< fraction of the frequency
  uint32_t seed = 1;       ///< noise seed, so each clip is the same every run
};

struct SoundRecipe {
  std::string_view name;
  float length = 1;        ///< seconds
  std::vector<Layer> layers;
  float gain = 1;
  /// A short feedback echo (seconds, 0: none) for rooms and music.
  float echo_delay = 0;
  float echo_feedback = 0;
  /// Made to loop: a layer running past the end goes on from the start, and the echo of the end
  /// sounds over the beginning, so the join is as smooth as any other moment.
  bool loop = false;
};

/// How many samples a clip of `length` seconds has at `sample_rate` (at least one).
size_t sample_count(float length, int sample_rate);

/// The samples of a recipe (mono, -1..1) at `sample_rate`.
std::vector<float> synthesize(const SoundRecipe& recipe, int sample_rate);

}  // namespace engine
