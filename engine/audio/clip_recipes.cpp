// The game's sounds as recipes: footsteps per surface, furniture, knocks, interface sounds,
// the scream, ambience and two music loops.
#include <cmath>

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

// ---- footsteps --------------------------------------------------------------------------------

SoundRecipe step_wood(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.2f,
                {tone(Wave::Sine, 0, 0.1f, 95 * pitch, 0.8f, env(0.002f, 0.05f, 0.2f, 0.04f), 55 * pitch),
                 noise(0, 0.07f, 0.4f, 1400 * pitch, 120, env(0.001f, 0.03f, 0.3f, 0.03f), seed),
                 noise(0.03f, 0.05f, 0.12f, 4000, 1500, env(0.001f, 0.02f, 0.2f, 0.02f), seed + 7)});
}

SoundRecipe step_metal(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.4f,
                {tone(Wave::Sine, 0, 0.08f, 110 * pitch, 0.6f, env(0.002f, 0.04f, 0.2f, 0.03f), 70 * pitch),
                 tone(Wave::Sine, 0, 0.35f, 870 * pitch, 0.12f, env(0.001f, 0.3f, 0.0f, 0.05f)),
                 tone(Wave::Sine, 0, 0.3f, 1310 * pitch, 0.08f, env(0.001f, 0.25f, 0.0f, 0.05f)),
                 noise(0, 0.04f, 0.3f, 0, 2500, env(0.001f, 0.02f, 0.2f, 0.02f), seed)});
}

SoundRecipe step_grass(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.22f,
                {noise(0, 0.12f, 0.35f, 3200 * pitch, 500, env(0.004f, 0.05f, 0.4f, 0.05f), seed),
                 noise(0.05f, 0.12f, 0.25f, 2600 * pitch, 700, env(0.004f, 0.05f, 0.3f, 0.05f), seed + 3)});
}

SoundRecipe step_dirt(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.2f,
                {tone(Wave::Sine, 0, 0.09f, 75 * pitch, 0.6f, env(0.002f, 0.05f, 0.2f, 0.03f), 45 * pitch),
                 noise(0, 0.12f, 0.4f, 800 * pitch, 80, env(0.003f, 0.06f, 0.3f, 0.04f), seed)});
}

SoundRecipe step_water(std::string_view name, float pitch, uint32_t seed) {
  return recipe(name, 0.35f,
                {noise(0, 0.25f, 0.4f, 1500 * pitch, 300, env(0.01f, 0.1f, 0.4f, 0.1f), seed),
                 tone(Wave::Sine, 0.05f, 0.12f, 320 * pitch, 0.2f, env(0.005f, 0.05f, 0.3f, 0.05f), 700 * pitch),
                 tone(Wave::Sine, 0.12f, 0.1f, 420 * pitch, 0.12f, env(0.005f, 0.04f, 0.3f, 0.04f), 900 * pitch)});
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

/// A slow minor progression: pad chords, a music-box arpeggio and a bass, 16 s, seamless.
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
      layers.push_back(tone(Wave::Sine, at + 0.5f * static_cast<float>(k), 0.45f, note(n), 0.14f, env(0.003f, 0.3f, 0.1f, 0.1f)));
    }
  }
  return echoed(recipe("music_menu", 16.0f, std::move(layers), 0.9f), 0.375f, 0.28f);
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
  return echoed(recipe("music_gameplay", 12.0f, std::move(layers), 0.9f), 0.33f, 0.3f);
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
  r.push_back(recipe("click", 0.06f,
                     {filtered(tone(Wave::Square, 0, 0.02f, 1800, 0.25f, env(0.0005f, 0.01f, 0.3f, 0.005f)), 5000),
                      tone(Wave::Sine, 0, 0.04f, 900, 0.3f, env(0.0005f, 0.02f, 0.2f, 0.01f))}));
  r.push_back(recipe("click_soft", 0.06f, {tone(Wave::Sine, 0, 0.05f, 1200, 0.3f, env(0.001f, 0.02f, 0.3f, 0.02f), 800)}));
  r.push_back(recipe("play_click", 0.18f,
                     {tone(Wave::Sine, 0, 0.07f, 660, 0.35f, env(0.001f, 0.03f, 0.4f, 0.02f)),
                      tone(Wave::Sine, 0.05f, 0.1f, 990, 0.35f, env(0.001f, 0.04f, 0.4f, 0.04f))}));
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
  r.push_back(recipe("heartbeat", 1.0f,
                     {tone(Wave::Sine, 0, 0.14f, 62, 0.8f, env(0.004f, 0.08f, 0.2f, 0.05f), 40),
                      tone(Wave::Sine, 0.28f, 0.12f, 55, 0.55f, env(0.004f, 0.07f, 0.2f, 0.04f), 38)}));
  // 8 s with whole numbers of cycles, so the drone loops without a seam.
  r.push_back(recipe("drone", 8.0f,
                     {tone(Wave::Sine, 0, 8, 55, 0.25f, kHeld), wobble(tone(Wave::Sine, 0, 8, 82.5f, 0.12f, kHeld), 0.25f, 0.004f),
                      filtered(tone(Wave::Saw, 0, 8, 55, 0.08f, kHeld), 300), noise(0, 8, 0.05f, 250, 30, kHeld, 30)}));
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
