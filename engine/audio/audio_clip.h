#pragma once
/// Audio clips by name. Every clip is synthesised from its recipe (clip_recipes.cpp) the first
/// time its samples are needed, so the repository holds no audio files and a headless run
/// never spends time on sound it does not play: the length is known without synthesising.
///
/// Names: footstep_wood_1..3, footstep_metal_1..2, footstep_grass_1..2, footstep_dirt_1..2,
/// footstep_water_1..2, door_creak, door_creak_short, drawer_slide, door_slam, lock_click, knock,
/// knock_triple, thud, click, click_soft, play_click, reward, coin_count, checkpoint, game_over,
/// level_complete, countdown_beep, scream, hit, fireball, explosion, heartbeat (loop), drone
/// (ambient loop), ambience_wind, clock_tick, drip, furnace_hum (loops), creak_distant_1..3,
/// morwick_step_1..2, morwick_hum, morwick_mutter, morwick_cry, morwick_breath (loop),
/// main_door_locks, door_rattle, pulse, final_tick, car_engine (loop), car_brake, family_walk
/// (loop), music_menu (loop), music_gameplay (loop).

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"

namespace engine {

class AudioClip {
 public:
  static constexpr std::string_view kAssetKind = "AudioClip";
  static constexpr int kSampleRate = 22050;
  /// A clip by name, or nullptr.
  static const AudioClip* find_asset(std::string_view name);
  /// Every clip's name.
  static std::vector<std::string> names();

  explicit AudioClip(const SoundRecipe& recipe) : recipe_(&recipe) {}

  std::string_view name() const { return recipe_->name; }
  /// Seconds at pitch 1.
  float length() const { return recipe_->length; }
  int sample_rate() const { return kSampleRate; }
  /// Number of samples, known without synthesising.
  size_t sample_count() const { return engine::sample_count(recipe_->length, kSampleRate); }
  /// Mono samples, synthesised on first use (safe from any thread).
  const std::vector<float>& samples() const;

 private:
  const SoundRecipe* recipe_;
  mutable std::once_flag made_;
  mutable std::vector<float> samples_;
};

/// The recipes of every clip (clip_recipes.cpp).
const std::vector<SoundRecipe>& clip_recipes();

}  // namespace engine
