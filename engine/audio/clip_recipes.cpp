// The game's sounds as recipes: footsteps per surface, furniture, knocks, interface sounds,
// the scream, ambience and two music loops.
#include <cmath>
#include <iterator>
#include <tuple>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

float note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

Envelope env(float attack, float decay, float sustain, float release) { return {attack, decay, sustain, release}; }
/// Held at full level from the first sample to the last, for seamless loops.
const Envelope kHeld{0, 0, 1, 0};

Layer tone(Wave wave, float start, float duration, float f, float amp, Envelope e, float f_end = 0) {
  Layer l;
  l.wave = wave;
  l.start = start;
  l.duration = duration;
  l.frequency = f;
  l.frequency_end = f_end;
  l.amplitude = amp;
  l.envelope = e;
  return l;
}

Layer noise(float start, float duration, float amp, float lowpass, float highpass, Envelope e, uint32_t seed) {
  Layer l = tone(Wave::Noise, start, duration, 1, amp, e);
  l.lowpass = lowpass;
  l.highpass = highpass;
  l.seed = seed;
  return l;
}

Layer filtered(Layer l, float lowpass, float highpass = 0) {
  l.lowpass = lowpass;
  l.highpass = highpass;
  return l;
}

Layer wobble(Layer l, float rate, float depth) {
  l.vibrato_rate = rate;
  l.vibrato_depth = depth;
  return l;
}

SoundRecipe recipe(std::string_view name, float length, std::vector<Layer> layers, float gain = 1) {
  SoundRecipe r;
  r.name = name;
  r.length = length;
  r.layers = std::move(layers);
  r.gain = gain;
  return r;
}

SoundRecipe echoed(SoundRecipe r, float delay, float feedback) {
  r.echo_delay = delay;
  r.echo_feedback = feedback;
  return r;
}

SoundRecipe looped(SoundRecipe r) {
  r.loop = true;
  return r;
}

// ---- footsteps --------------------------------------------------------------------------------

// The player's steps follow each other as each clip ends, so a step's length is the walking
// pace: the sound, then quiet until the next foot comes down. 0.52 s is two steps a second
// walking, 2.6 running (the run plays them faster).
constexpr float kStepLength = 0.52f;

SoundRecipe step_wood(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, kStepLength,
                {tone(Wave::Sine, 0, 0.1f, 95 * pitch, 0.8f, env(0.002f, 0.05f, 0.2f, 0.04f), 55 * pitch),
                 noise(0, 0.07f, 0.4f, 1400 * pitch, 120, env(0.001f, 0.03f, 0.3f, 0.03f), seed),
                 noise(0.03f, 0.05f, 0.12f, 4000, 1500, env(0.001f, 0.02f, 0.2f, 0.02f), seed + 7)});
}

SoundRecipe step_metal(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, kStepLength,
                {tone(Wave::Sine, 0, 0.08f, 110 * pitch, 0.6f, env(0.002f, 0.04f, 0.2f, 0.03f), 70 * pitch),
                 tone(Wave::Sine, 0, 0.35f, 870 * pitch, 0.12f, env(0.001f, 0.3f, 0.0f, 0.05f)),
                 tone(Wave::Sine, 0, 0.3f, 1310 * pitch, 0.08f, env(0.001f, 0.25f, 0.0f, 0.05f)),
                 noise(0, 0.04f, 0.3f, 0, 2500, env(0.001f, 0.02f, 0.2f, 0.02f), seed)});
}

SoundRecipe step_grass(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, kStepLength,
                {noise(0, 0.12f, 0.35f, 3200 * pitch, 500, env(0.004f, 0.05f, 0.4f, 0.05f), seed),
                 noise(0.05f, 0.12f, 0.25f, 2600 * pitch, 700, env(0.004f, 0.05f, 0.3f, 0.05f), seed + 3)},
                2.0f);
}

SoundRecipe step_dirt(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, kStepLength,
                {tone(Wave::Sine, 0, 0.09f, 75 * pitch, 0.6f, env(0.002f, 0.05f, 0.2f, 0.03f), 45 * pitch),
                 noise(0, 0.12f, 0.4f, 800 * pitch, 80, env(0.003f, 0.06f, 0.3f, 0.04f), seed)});
}

SoundRecipe step_water(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, kStepLength,
                {noise(0, 0.25f, 0.4f, 1500 * pitch, 300, env(0.01f, 0.1f, 0.4f, 0.1f), seed),
                 tone(Wave::Sine, 0.05f, 0.12f, 320 * pitch, 0.2f, env(0.005f, 0.05f, 0.3f, 0.05f), 700 * pitch),
                 tone(Wave::Sine, 0.12f, 0.1f, 420 * pitch, 0.12f, env(0.005f, 0.04f, 0.3f, 0.04f), 900 * pitch)},
                1.6f);
}

// ---- furniture and knocks ---------------------------------------------------------------------

SoundRecipe creak(std::string_view name, float length) {
  return recipe(name, length,
                {filtered(wobble(tone(Wave::Saw, 0, length, 105, 0.3f, env(0.12f, 0.2f, 0.8f, 0.2f), 170), 7, 0.08f), 1800, 90),
                 filtered(wobble(tone(Wave::Saw, 0.05f, length - 0.05f, 190, 0.15f, env(0.1f, 0.2f, 0.6f, 0.2f), 140), 11, 0.05f),
                          2400, 150),
                 noise(0, length, 0.05f, 3000, 800, env(0.1f, 0.1f, 0.7f, 0.2f), 41)});
}

void knock_layer(float at, float pitch, uint32_t seed, std::vector<Layer>& out) {
  out.push_back(tone(Wave::Sine, at, 0.08f, 190 * pitch, 0.9f, env(0.001f, 0.04f, 0.15f, 0.03f), 120 * pitch));
  out.push_back(noise(at, 0.04f, 0.45f, 1600, 200, env(0.001f, 0.02f, 0.2f, 0.02f), seed));
}

SoundRecipe knocks(std::string_view name, int count) {
  std::vector<Layer> layers;
  for (int i = 0; i < count; ++i)
    knock_layer(0.22f * static_cast<float>(i), 1.0f - 0.03f * static_cast<float>(i), 11 + static_cast<uint32_t>(i), layers);
  return echoed(recipe(name, 0.22f * static_cast<float>(count) + 0.2f, std::move(layers)), 0.07f, 0.25f);
}

// ---- interface ----------------------------------------------------------------------------------

SoundRecipe arpeggio(std::string_view name, std::vector<int> notes, float step, float hold, Wave wave, float tail) {
  std::vector<Layer> layers;
  for (size_t i = 0; i < notes.size(); ++i) {
    const float at = step * static_cast<float>(i);
    const float d = i + 1 == notes.size() ? hold : step * 1.5f;
    layers.push_back(filtered(tone(wave, at, d, note(notes[i]), 0.35f, env(0.005f, 0.08f, 0.5f, d * 0.4f)), 5000));
  }
  return echoed(recipe(name, step * static_cast<float>(notes.size() - 1) + hold + tail, std::move(layers)), 0.12f, 0.25f);
}

// ---- music --------------------------------------------------------------------------------------

/// A slow minor progression: pad chords, a worn music-box arpeggio, a bass and a low drone,
/// 16 s, seamless.
SoundRecipe menu_music() {
  std::vector<Layer> layers;
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {52, 56, 59}};  // Am F C E
  for (int c = 0; c < 4; ++c) {
    const float at = 4.0f * static_cast<float>(c);
    for (int n : chords[c])
      layers.push_back(filtered(tone(Wave::Triangle, at, 4.0f, note(n), 0.1f, env(0.7f, 0.5f, 0.8f, 0.9f)), 1300));
    layers.push_back(tone(Wave::Sine, at, 4.0f, note(chords[c][0] - 12), 0.22f, env(0.3f, 0.5f, 0.7f, 0.8f)));
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int k = 0; k < 8; ++k) {
      const int n = chords[c][pattern[k]] + 12 + (k == 5 ? 12 : 0);
      // A worn music box: each note a little unsteady.
      layers.push_back(wobble(tone(Wave::Sine, at + 0.5f * static_cast<float>(k), 0.45f, note(n), 0.14f, env(0.003f, 0.3f, 0.1f, 0.1f)),
                              6.5f, 0.004f));
    }
  }
  // Under it all, a low A that never lets go (whole cycles in 16 s).
  layers.push_back(wobble(tone(Wave::Sine, 0, 16, 55, 0.12f, kHeld), 0.125f, 0.003f));
  return looped(echoed(recipe("music_menu", 16.0f, std::move(layers), 0.9f), 0.375f, 0.28f));
}

/// A tense loop: two low drones beating against each other, a slow heartbeat, dissonant
/// plucks and a swelling minor second, 12 s, seamless.
SoundRecipe gameplay_music() {
  std::vector<Layer> layers;
  // Whole numbers of cycles in 12 s keep the drones seamless.
  layers.push_back(filtered(tone(Wave::Saw, 0, 12, 41.25f, 0.18f, kHeld), 220));
  layers.push_back(tone(Wave::Sine, 0, 12, 43.75f, 0.2f, kHeld));
  for (int beat = 0; beat < 8; ++beat) {
    const float at = 1.5f * static_cast<float>(beat);
    layers.push_back(tone(Wave::Sine, at, 0.14f, 62, 0.5f, env(0.004f, 0.08f, 0.2f, 0.05f), 40));
    layers.push_back(tone(Wave::Sine, at + 0.26f, 0.12f, 55, 0.35f, env(0.004f, 0.07f, 0.2f, 0.04f), 38));
  }
  const std::pair<float, int> plucks[] = {{0.7f, 71}, {2.9f, 77}, {4.1f, 70}, {6.6f, 71}, {8.3f, 76}, {10.2f, 65}};
  for (auto [at, n] : plucks)
    layers.push_back(filtered(tone(Wave::Triangle, at, 0.9f, note(n), 0.12f, env(0.002f, 0.5f, 0.05f, 0.3f)), 3000));
  layers.push_back(filtered(wobble(tone(Wave::Saw, 5.0f, 6.5f, note(52), 0.06f, env(3.0f, 1.0f, 0.8f, 2.0f)), 5, 0.01f), 900));
  layers.push_back(filtered(wobble(tone(Wave::Saw, 5.0f, 6.5f, note(53), 0.05f, env(3.0f, 1.0f, 0.8f, 2.0f)), 4, 0.012f), 900));
  return looped(echoed(recipe("music_gameplay", 12.0f, std::move(layers), 0.9f), 0.33f, 0.3f));
}

// ---- the house at night -----------------------------------------------------------------------

/// Wind against the windows: a low bed of air, three gusts that swell and die away, and a thin
/// whistle through a frame at the height of the middle one. 16 s, seamless.
SoundRecipe wind() {
  std::vector<Layer> l;
  l.push_back(noise(0, 16, 0.22f, 420, 60, kHeld, 51));
  l.push_back(noise(0.5f, 6.5f, 0.3f, 900, 150, env(2.6f, 1.0f, 0.7f, 2.8f), 52));
  l.push_back(noise(6.0f, 5.5f, 0.38f, 1100, 180, env(2.0f, 1.0f, 0.75f, 2.4f), 53));
  l.push_back(noise(11.5f, 7.0f, 0.26f, 800, 120, env(2.8f, 1.0f, 0.7f, 3.0f), 54));  // runs over the join
  l.push_back(filtered(wobble(tone(Wave::Sine, 6.6f, 4.6f, 620, 0.035f, env(1.8f, 0.8f, 0.7f, 1.6f), 760), 0.7f, 0.03f), 2000));
  return looped(recipe("ambience_wind", 16.0f, std::move(l)));
}

/// The hall clock: a dry tick and a lower tock, one a second. 2 s, seamless.
SoundRecipe clock_tick() {
  std::vector<Layer> l;
  for (int k = 0; k < 2; ++k) {
    const float at = static_cast<float>(k);
    const float f = k == 0 ? 2300.0f : 1850.0f;
    l.push_back(noise(at, 0.012f, 0.5f, 0, 2500, env(0.0005f, 0.004f, 0.3f, 0.006f), 61 + static_cast<uint32_t>(k)));
    l.push_back(tone(Wave::Sine, at, 0.06f, f, 0.22f, env(0.0005f, 0.02f, 0.15f, 0.03f)));
    l.push_back(tone(Wave::Sine, at, 0.09f, f * 0.37f, 0.12f, env(0.0005f, 0.03f, 0.15f, 0.05f)));  // the wooden case
  }
  return looped(recipe("clock_tick", 2.0f, std::move(l)));
}

/// A dripping tap: two drops at uneven times, each a falling plink with a small room. 3.3 s,
/// seamless.
SoundRecipe drip() {
  std::vector<Layer> l;
  for (auto [at, f] : {std::pair{0.2f, 1500.0f}, std::pair{1.9f, 1320.0f}}) {
    l.push_back(tone(Wave::Sine, at, 0.09f, f, 0.4f, env(0.001f, 0.04f, 0.2f, 0.04f), f * 0.55f));
    l.push_back(noise(at, 0.01f, 0.12f, 0, 3000, env(0.0005f, 0.004f, 0.3f, 0.004f), 71));
  }
  return looped(echoed(recipe("drip", 3.3f, std::move(l)), 0.045f, 0.35f));
}

/// The furnace: mains hum and its overtones over a low rumble. 4 s (whole cycles), seamless.
SoundRecipe furnace_hum() {
  return looped(recipe("furnace_hum", 4.0f,
                       {tone(Wave::Sine, 0, 4, 50, 0.25f, kHeld), tone(Wave::Sine, 0, 4, 100, 0.14f, kHeld),
                        tone(Wave::Sine, 0, 4, 150, 0.05f, kHeld), wobble(tone(Wave::Sine, 0, 4, 200, 0.03f, kHeld), 0.5f, 0.002f),
                        noise(0, 4, 0.18f, 180, 25, kHeld, 81)},
                       0.4f));
}

/// The house settling somewhere out of sight: a floorboard or a beam under the cold.
SoundRecipe distant_creak(std::string_view name, float length, float f, float f_end, uint32_t seed) {
  return echoed(recipe(name, length + 0.3f,
                       {filtered(wobble(tone(Wave::Saw, 0.02f, length, f, 0.3f, env(0.08f, 0.15f, 0.7f, 0.2f), f_end), 9, 0.06f), 900, 70),
                        noise(0, 0.04f, 0.25f, 700, 60, env(0.001f, 0.02f, 0.3f, 0.015f), seed)}),
                0.11f, 0.3f);
}

// ---- Morwick ------------------------------------------------------------------------------------

/// Her step: a heavy heel on the boards, the board giving under her, and the hem dragging after.
SoundRecipe morwick_step(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.5f,
                {tone(Wave::Sine, 0, 0.2f, 70 * pitch, 1.0f, env(0.003f, 0.08f, 0.3f, 0.08f), 36 * pitch),
                 noise(0, 0.1f, 0.45f, 900 * pitch, 80, env(0.002f, 0.04f, 0.3f, 0.04f), seed),
                 filtered(wobble(tone(Wave::Saw, 0.04f, 0.22f, 140 * pitch, 0.08f, env(0.03f, 0.06f, 0.6f, 0.08f), 175 * pitch), 12, 0.05f),
                          1200, 90),
                 noise(0.12f, 0.34f, 0.16f, 1600, 400, env(0.08f, 0.1f, 0.6f, 0.12f), seed + 5)});
}

/// A voice of hers: a saw through a soft low-pass with a wavering pitch, so it sounds throaty
/// and old rather than like an instrument; `breath` noise rides on it.
Layer voiced(float at, float d, float f, float f_end, float amp, Envelope e, float cutoff = 1400) {
  return filtered(wobble(tone(Wave::Saw, at, d, f, amp, e, f_end), 5.5f, 0.018f), cutoff, 120);
}

/// Humming an old tune under her breath as she walks her rounds.
SoundRecipe morwick_hum() {
  std::vector<Layer> l;
  const std::pair<float, int> tune[] = {{0.0f, 57}, {0.7f, 60}, {1.3f, 59}, {1.9f, 57}, {2.8f, 55}, {3.4f, 57}};
  for (size_t i = 0; i < std::size(tune); ++i) {
    const float at = tune[i].first;
    const float next = i + 1 < std::size(tune) ? tune[i + 1].first : 4.6f;
    const float d = next - at + 0.08f;
    const float f = note(tune[i].second - 12);
    l.push_back(voiced(at, d, f, f * 0.985f, 0.28f, env(0.08f, 0.1f, 0.8f, 0.12f), 700));
    l.push_back(tone(Wave::Sine, at, d, f * 2, 0.06f, env(0.08f, 0.1f, 0.8f, 0.12f)));
  }
  l.push_back(noise(0, 4.7f, 0.03f, 2500, 600, env(0.3f, 0.2f, 0.8f, 0.6f), 91));
  return echoed(recipe("morwick_hum", 5.0f, std::move(l), 0.6f), 0.09f, 0.2f);
}

/// Muttering: short, wandering syllables, words that cannot be made out.
SoundRecipe morwick_mutter() {
  std::vector<Layer> l;
  const std::pair<float, float> syllables[] = {{0.0f, 205}, {0.17f, 190}, {0.31f, 215}, {0.52f, 180}, {0.9f, 200},
                                               {1.05f, 222}, {1.22f, 196}, {1.36f, 176}, {1.8f, 210}, {1.97f, 188}};
  uint32_t seed = 101;
  for (auto [at, f] : syllables) {
    l.push_back(voiced(at, 0.14f, f, f * 0.9f, 0.32f, env(0.02f, 0.05f, 0.6f, 0.05f), 1100));
    l.push_back(noise(at, 0.06f, 0.05f, 4000, 1800, env(0.005f, 0.02f, 0.4f, 0.02f), seed++));
  }
  return recipe("morwick_mutter", 2.3f, std::move(l));
}

/// The cry when she sees the player: a sharp, rising shriek with a rasp, then a falling tail.
SoundRecipe morwick_cry() {
  return echoed(recipe("morwick_cry", 1.0f,
                       {voiced(0, 0.35f, 430, 820, 0.45f, env(0.01f, 0.05f, 0.9f, 0.06f), 3800),
                        voiced(0.3f, 0.5f, 820, 560, 0.35f, env(0.01f, 0.1f, 0.7f, 0.3f), 3200),
                        voiced(0.02f, 0.6f, 645, 980, 0.15f, env(0.01f, 0.1f, 0.7f, 0.3f), 4200),
                        noise(0, 0.75f, 0.16f, 6000, 1500, env(0.005f, 0.1f, 0.6f, 0.3f), 111)}),
                0.08f, 0.22f);
}

/// Searching after a noise: a slow, rasping sniff in and a wheezing breath out, then a pause.
SoundRecipe morwick_breath() {
  return looped(recipe("morwick_breath", 3.2f,
                       {noise(0.1f, 0.9f, 0.3f, 2200, 500, env(0.5f, 0.2f, 0.8f, 0.2f), 121),
                        noise(1.15f, 1.2f, 0.26f, 1300, 200, env(0.1f, 0.4f, 0.6f, 0.5f), 122),
                        voiced(1.15f, 1.0f, 95, 80, 0.08f, env(0.1f, 0.3f, 0.6f, 0.4f), 600)}));
}

// ---- doors and locks ----------------------------------------------------------------------------

/// The main door's heavy locks: a bolt drawn back, a clunk of iron, a second bolt, then the door
/// groaning open.
SoundRecipe heavy_locks() {
  std::vector<Layer> l;
  for (auto [at, pitch, seed] : {std::tuple{0.0f, 1.0f, 131u}, std::tuple{0.45f, 0.85f, 133u}}) {
    l.push_back(noise(at, 0.18f, 0.3f, 2500, 400, env(0.02f, 0.05f, 0.7f, 0.04f), seed));  // the bolt sliding
    l.push_back(tone(Wave::Sine, at + 0.18f, 0.16f, 120 * pitch, 0.9f, env(0.001f, 0.06f, 0.2f, 0.06f), 60 * pitch));
    l.push_back(tone(Wave::Sine, at + 0.18f, 0.35f, 640 * pitch, 0.18f, env(0.001f, 0.25f, 0.0f, 0.08f)));
    l.push_back(tone(Wave::Sine, at + 0.18f, 0.3f, 1530 * pitch, 0.1f, env(0.001f, 0.2f, 0.0f, 0.08f)));
    l.push_back(noise(at + 0.18f, 0.03f, 0.5f, 0, 1800, env(0.0005f, 0.01f, 0.3f, 0.01f), seed + 1));
  }
  // The door swings free on its heavy hinges.
  l.push_back(filtered(wobble(tone(Wave::Saw, 0.95f, 0.7f, 80, 0.18f, env(0.1f, 0.2f, 0.7f, 0.25f), 120), 6, 0.06f), 900, 60));
  return echoed(recipe("main_door_locks", 1.8f, std::move(l)), 0.07f, 0.3f);
}

/// A locked door tried without its key: the handle rattles and the bolt knocks in its keeper.
SoundRecipe door_rattle() {
  std::vector<Layer> l;
  const float hits[] = {0.0f, 0.09f, 0.2f, 0.28f, 0.41f};
  uint32_t seed = 141;
  for (float at : hits) {
    l.push_back(noise(at, 0.025f, 0.45f, 0, 1600, env(0.0005f, 0.01f, 0.3f, 0.01f), seed++));
    l.push_back(tone(Wave::Sine, at, 0.09f, 980 + 200 * at, 0.12f, env(0.0005f, 0.05f, 0.1f, 0.03f)));
    l.push_back(tone(Wave::Sine, at, 0.07f, 150, 0.5f, env(0.001f, 0.03f, 0.2f, 0.03f), 95));
  }
  return recipe("door_rattle", 0.6f, std::move(l));
}

// ---- the countdown -------------------------------------------------------------------------------

/// One beat of the heart in the last seconds: a louder, closer double thump than the bed's.
SoundRecipe pulse() {
  return recipe("pulse", 0.5f,
                {tone(Wave::Sine, 0, 0.15f, 66, 1.0f, env(0.003f, 0.08f, 0.25f, 0.05f), 42),
                 tone(Wave::Sine, 0.22f, 0.13f, 58, 0.7f, env(0.003f, 0.07f, 0.2f, 0.05f), 38),
                 noise(0, 0.05f, 0.12f, 400, 40, env(0.002f, 0.02f, 0.3f, 0.02f), 151)});
}

/// The last seconds: a clock's hard tick over a low knock, one a second.
SoundRecipe final_tick() {
  return recipe("final_tick", 0.3f,
                {noise(0, 0.015f, 0.6f, 0, 2200, env(0.0005f, 0.005f, 0.3f, 0.008f), 161),
                 tone(Wave::Sine, 0, 0.12f, 1250, 0.3f, env(0.0005f, 0.05f, 0.15f, 0.05f)),
                 tone(Wave::Sine, 0, 0.2f, 90, 0.6f, env(0.002f, 0.08f, 0.2f, 0.08f), 60)});
}

// ---- the drive up to the house --------------------------------------------------------------

/// An old car's engine at a steady pace: a low firing note, its rattle and road noise. 2 s
/// (whole cycles), seamless.
SoundRecipe car_engine() {
  return looped(recipe("car_engine", 2.0f,
                       {filtered(wobble(tone(Wave::Saw, 0, 2, 40, 0.35f, kHeld), 3, 0.01f), 350),
                        filtered(tone(Wave::Square, 0, 2, 80, 0.1f, kHeld), 260), noise(0, 2, 0.12f, 600, 60, kHeld, 191)}));
}

/// The car pulling up on gravel: the engine falling away under crunching tyres. It swells in
/// slowly, so being started again and again as the car slows only thickens its first moment.
SoundRecipe car_brake() {
  return recipe("car_brake", 1.4f,
                {noise(0, 1.3f, 0.4f, 2600, 300, env(0.2f, 0.3f, 0.6f, 0.5f), 192),
                 noise(0, 1.3f, 0.25f, 700, 80, env(0.2f, 0.3f, 0.6f, 0.5f), 193),
                 filtered(tone(Wave::Saw, 0, 1.3f, 44, 0.3f, env(0.15f, 0.3f, 0.6f, 0.5f), 28), 320)});
}

/// A family walking up a gravel path: four pairs of feet, out of step with each other. 2.4 s,
/// seamless.
SoundRecipe family_walk() {
  std::vector<Layer> l;
  const float steps[] = {0.0f, 0.27f, 0.58f, 0.71f, 1.02f, 1.26f, 1.55f, 1.83f, 2.1f};
  uint32_t seed = 201;
  for (float at : steps) {
    const float pitch = 0.9f + 0.05f * static_cast<float>(seed % 4);
    l.push_back(tone(Wave::Sine, at, 0.09f, 75 * pitch, 0.35f, env(0.002f, 0.05f, 0.2f, 0.03f), 45 * pitch));
    l.push_back(noise(at, 0.12f, 0.35f, 1800 * pitch, 250, env(0.003f, 0.06f, 0.3f, 0.04f), seed++));
  }
  return looped(recipe("family_walk", 2.4f, std::move(l)));
}

std::vector<SoundRecipe> build() {
  std::vector<SoundRecipe> r;
  r.push_back(step_wood("footstep_wood_1", 1.0f, 1));
  r.push_back(step_wood("footstep_wood_2", 0.92f, 2));
  r.push_back(step_wood("footstep_wood_3", 1.08f, 3));
  r.push_back(step_metal("footstep_metal_1", 1.0f, 4));
  r.push_back(step_metal("footstep_metal_2", 1.06f, 5));
  r.push_back(step_grass("footstep_grass_1", 1.0f, 6));
  r.push_back(step_grass("footstep_grass_2", 0.9f, 7));
  r.push_back(step_dirt("footstep_dirt_1", 1.0f, 8));
  r.push_back(step_dirt("footstep_dirt_2", 1.1f, 9));
  r.push_back(step_water("footstep_water_1", 1.0f, 10));
  r.push_back(step_water("footstep_water_2", 0.9f, 12));
  r.push_back(creak("door_creak", 1.2f));
  r.push_back(creak("door_creak_short", 0.5f));
  r.push_back(recipe("drawer_slide", 0.6f,
                     {noise(0, 0.5f, 0.35f, 900, 150, env(0.05f, 0.1f, 0.8f, 0.1f), 21),
                      tone(Wave::Sine, 0.45f, 0.12f, 130, 0.6f, env(0.002f, 0.06f, 0.2f, 0.04f), 70)}));
  r.push_back(echoed(recipe("door_slam", 0.7f,
                            {tone(Wave::Sine, 0, 0.3f, 85, 1.0f, env(0.001f, 0.12f, 0.3f, 0.1f), 38),
                             noise(0, 0.15f, 0.6f, 2000, 60, env(0.001f, 0.05f, 0.3f, 0.05f), 22)}),
                     0.09f, 0.3f));
  r.push_back(recipe("lock_click", 0.22f,
                     {noise(0, 0.015f, 0.5f, 0, 3000, env(0.0005f, 0.005f, 0.5f, 0.005f), 23),
                      tone(Wave::Sine, 0, 0.03f, 2500, 0.2f, env(0.0005f, 0.02f, 0.1f, 0.01f)),
                      noise(0.09f, 0.02f, 0.6f, 0, 2500, env(0.0005f, 0.008f, 0.5f, 0.008f), 24),
                      tone(Wave::Sine, 0.09f, 0.05f, 1700, 0.25f, env(0.0005f, 0.03f, 0.1f, 0.01f))}));
  r.push_back(knocks("knock", 1));
  r.push_back(knocks("knock_triple", 3));
  r.push_back(recipe("thud", 0.45f,
                     {tone(Wave::Sine, 0, 0.25f, 100, 0.9f, env(0.001f, 0.1f, 0.3f, 0.1f), 45),
                      noise(0, 0.2f, 0.4f, 600, 40, env(0.001f, 0.08f, 0.3f, 0.08f), 25)}));
  // Interface clicks are soft wooden taps, well under the house's sounds.
  r.push_back(recipe("click", 0.08f,
                     {tone(Wave::Sine, 0, 0.06f, 1100, 0.22f, env(0.001f, 0.025f, 0.2f, 0.02f), 700),
                      filtered(tone(Wave::Triangle, 0, 0.03f, 2400, 0.04f, env(0.0005f, 0.01f, 0.2f, 0.01f)), 4000)}));
  r.push_back(recipe("click_soft", 0.06f, {tone(Wave::Sine, 0, 0.05f, 1200, 0.3f, env(0.001f, 0.02f, 0.3f, 0.02f), 800)}));
  r.push_back(recipe("play_click", 0.18f,
                     {tone(Wave::Sine, 0, 0.07f, 660, 0.35f, env(0.001f, 0.03f, 0.4f, 0.02f)),
                      tone(Wave::Sine, 0.05f, 0.1f, 990, 0.35f, env(0.001f, 0.04f, 0.4f, 0.04f))},
                     0.7f));
  r.push_back(arpeggio("reward", {72, 76, 79, 84}, 0.08f, 0.35f, Wave::Triangle, 0.2f));
  r.push_back(recipe("coin_count", 0.25f,
                     {tone(Wave::Square, 0, 0.04f, 1600, 0.15f, env(0.001f, 0.02f, 0.3f, 0.01f)),
                      tone(Wave::Square, 0.07f, 0.04f, 2000, 0.15f, env(0.001f, 0.02f, 0.3f, 0.01f)),
                      tone(Wave::Square, 0.14f, 0.08f, 2400, 0.15f, env(0.001f, 0.04f, 0.3f, 0.03f))}));
  r.push_back(recipe("checkpoint", 0.9f,
                     {tone(Wave::Sine, 0, 0.9f, 880, 0.3f, env(0.002f, 0.6f, 0.1f, 0.2f)),
                      tone(Wave::Sine, 0, 0.7f, 1760, 0.15f, env(0.002f, 0.4f, 0.05f, 0.2f)),
                      tone(Wave::Sine, 0, 0.5f, 2640, 0.08f, env(0.002f, 0.3f, 0.02f, 0.1f))}));
  r.push_back(arpeggio("game_over", {67, 63, 60, 59}, 0.3f, 0.8f, Wave::Saw, 0.3f));
  r.push_back(arpeggio("level_complete", {72, 76, 79, 84}, 0.15f, 0.55f, Wave::Square, 0.2f));
  r.push_back(recipe("countdown_beep", 1.0f, {tone(Wave::Sine, 0, 0.12f, 1000, 0.45f, env(0.002f, 0.05f, 0.6f, 0.03f))}));
  r.push_back(recipe("scream", 1.3f,
                     {filtered(wobble(tone(Wave::Saw, 0, 1.25f, 700, 0.35f, env(0.05f, 0.2f, 0.8f, 0.3f), 1150), 9, 0.06f), 3500),
                      filtered(wobble(tone(Wave::Saw, 0.02f, 1.2f, 1060, 0.2f, env(0.06f, 0.2f, 0.7f, 0.3f), 1500), 11, 0.05f), 4000),
                      noise(0, 1.2f, 0.18f, 6000, 1500, env(0.05f, 0.2f, 0.7f, 0.3f), 26)}));
  r.push_back(recipe("hit", 0.22f,
                     {tone(Wave::Sine, 0, 0.14f, 150, 0.9f, env(0.001f, 0.06f, 0.3f, 0.05f), 60),
                      noise(0, 0.08f, 0.5f, 2500, 100, env(0.001f, 0.03f, 0.3f, 0.03f), 27)}));
  r.push_back(recipe("fireball", 0.9f, {noise(0, 0.85f, 0.6f, 1200, 60, env(0.3f, 0.1f, 0.9f, 0.4f), 28),
                                        tone(Wave::Sine, 0, 0.85f, 90, 0.3f, env(0.3f, 0.1f, 0.8f, 0.4f), 60)}));
  r.push_back(echoed(recipe("explosion", 1.8f,
                            {noise(0, 1.5f, 1.0f, 900, 20, env(0.002f, 0.4f, 0.4f, 0.8f), 29),
                             tone(Wave::Sine, 0, 0.8f, 60, 0.8f, env(0.002f, 0.3f, 0.4f, 0.4f), 28)}),
                     0.12f, 0.35f));
  r.push_back(looped(recipe("heartbeat", 1.0f,
                     {tone(Wave::Sine, 0, 0.14f, 62, 0.8f, env(0.004f, 0.08f, 0.2f, 0.05f), 40),
                      tone(Wave::Sine, 0.28f, 0.12f, 55, 0.55f, env(0.004f, 0.07f, 0.2f, 0.04f), 38)})));
  // 8 s with whole numbers of cycles, so the drone loops without a seam.
  r.push_back(looped(recipe("drone", 8.0f,
                     {tone(Wave::Sine, 0, 8, 55, 0.25f, kHeld), wobble(tone(Wave::Sine, 0, 8, 82.5f, 0.12f, kHeld), 0.25f, 0.004f),
                      filtered(tone(Wave::Saw, 0, 8, 55, 0.08f, kHeld), 300), noise(0, 8, 0.05f, 250, 30, kHeld, 30)})));
  r.push_back(wind());
  r.push_back(clock_tick());
  r.push_back(drip());
  r.push_back(furnace_hum());
  r.push_back(distant_creak("creak_distant_1", 0.6f, 92, 130, 171));
  r.push_back(distant_creak("creak_distant_2", 0.9f, 150, 105, 172));
  r.push_back(distant_creak("creak_distant_3", 0.35f, 118, 160, 173));
  r.push_back(morwick_step("morwick_step_1", 1.0f, 181));
  r.push_back(morwick_step("morwick_step_2", 0.9f, 182));
  r.push_back(morwick_hum());
  r.push_back(morwick_mutter());
  r.push_back(morwick_cry());
  r.push_back(morwick_breath());
  r.push_back(heavy_locks());
  r.push_back(door_rattle());
  r.push_back(pulse());
  r.push_back(final_tick());
  r.push_back(car_engine());
  r.push_back(car_brake());
  r.push_back(family_walk());
  r.push_back(menu_music());
  r.push_back(gameplay_music());
  return r;
}

}  // namespace

const std::vector<SoundRecipe>& clip_recipes() {
  static const std::vector<SoundRecipe> recipes = build();
  return recipes;
}

}  // namespace engine
