// Every clip judged as a listener would: no clipping or broken samples, one-shots that start
// and stop in silence, loops that join without a click, and every clip on the loudness scale
// (engine/audio/README.md), so no sound jumps out of its place beside the others. And the
// house's sounds now and then: when they come, from where, and that they hold in frozen time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "backends/null/null_audio_output.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_report.h"
#include "engine/audio/random_sounds.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {
const SoundRecipe& recipe_of(const std::string& name) {
  for (const SoundRecipe& r : clip_recipes())
    if (r.name == name) return r;
  ADD_FAILURE() << "no recipe " << name;
  return clip_recipes().front();
}

/// The loudness scale: the loudest 50 ms of each kind of sound, in dB below full scale.
struct Band {
  const char* kind;
  float quietest, loudest;
  std::set<std::string> clips;
};
const std::vector<Band>& scale() {
  static const std::vector<Band> bands = {
      {"impacts and near steps", -16, -3,
       {"footstep_wood_1", "footstep_wood_2", "footstep_wood_3", "footstep_metal_1", "footstep_metal_2", "footstep_grass_1",
        "footstep_grass_2", "footstep_dirt_1", "footstep_dirt_2", "footstep_water_1", "footstep_water_2", "door_slam",
        "knock", "knock_triple", "thud", "hit", "explosion", "morwick_step_1", "morwick_step_2", "pulse", "heartbeat",
        "main_door_locks", "final_tick"}},
      {"furniture and locks", -20, -9,
       {"door_creak", "door_creak_short", "drawer_slide", "lock_click", "door_rattle", "fireball"}},
      {"her voice", -24, -8, {"scream", "morwick_cry", "morwick_hum", "morwick_mutter", "morwick_breath"}},
      {"interface", -26, -15, {"click", "click_soft", "play_click", "coin_count"}},
      {"jingles and cues", -18, -9, {"reward", "checkpoint", "game_over", "level_complete", "countdown_beep"}},
      {"music", -18, -9, {"music_menu", "music_gameplay"}},
      {"the drive", -22, -8, {"car_engine", "car_brake", "family_walk"}},
      {"the house at night", -24, -12,
       {"drone", "ambience_wind", "clock_tick", "drip", "furnace_hum", "creak_distant_1", "creak_distant_2",
        "creak_distant_3"}},
  };
  return bands;
}
}  // namespace

TEST(ClipLevels, EveryClipIsCleanAtItsEdgesAndLoopsWithoutAClick) {
  for (const std::string& name : AudioClip::names()) {
    const AudioClip& clip = *AudioClip::find_asset(name);
    const ClipLevels l = measure_clip(clip.samples(), clip.sample_rate());
    EXPECT_EQ(l.not_finite, 0u) << name;
    EXPECT_EQ(l.clipped, 0u) << name;
    EXPECT_LE(l.peak, 0.99f) << name;
    if (recipe_of(name).loop) {
      EXPECT_LE(l.seam_jump, 1.5f) << name << ": the loop clicks where it joins";
    } else {
      EXPECT_LE(l.start_jump, 0.05f) << name << " starts with a click";
      EXPECT_LE(l.end_jump, 0.05f) << name << " is cut off at its end";
    }
  }
}

TEST(ClipLevels, EveryClipSitsInItsBandOfTheLoudnessScale) {
  std::map<std::string, const Band*> band_of;
  for (const Band& b : scale())
    for (const std::string& c : b.clips) EXPECT_TRUE(band_of.emplace(c, &b).second) << c << " is in two bands";
  for (const std::string& name : AudioClip::names()) {
    const auto it = band_of.find(name);
    if (it == band_of.end()) {
      ADD_FAILURE() << name << " has no place on the loudness scale";
      continue;
    }
    const AudioClip& clip = *AudioClip::find_asset(name);
    const float loud = measure_clip(clip.samples(), clip.sample_rate()).loud_db;
    EXPECT_GE(loud, it->second->quietest) << name << " is too quiet for " << it->second->kind;
    EXPECT_LE(loud, it->second->loudest) << name << " is too loud for " << it->second->kind;
  }
  for (const auto& [name, band] : band_of) EXPECT_NE(AudioClip::find_asset(name), nullptr) << name << " is no clip";
}

TEST(ClipLevels, ALoopRecipeJoinsAHeldLayerAndCarriesLateLayersOverTheJoin) {
  SoundRecipe r;
  r.name = "test_loop";
  r.length = 1.0f;
  Layer bed;  // a hum whose cycles do not fit the clip: it ends at its crest
  bed.wave = Wave::Sine;
  bed.duration = 1.0f;
  bed.frequency = 55.25f;
  bed.amplitude = 0.5f;
  bed.envelope = {0, 0, 1, 0};
  Layer late;  // starts near the end, so most of it lies past the join
  late.wave = Wave::Sine;
  late.start = 0.9f;
  late.duration = 0.3f;
  late.frequency = 800;
  late.amplitude = 0.3f;
  r.layers = {bed, late};
  constexpr int kRate = 22050;

  const std::vector<float> plain = synthesize(r, kRate);
  EXPECT_GT(measure_clip(plain, kRate).seam_jump, 3.0f) << "the fixture must click when it is not made to loop";

  r.loop = true;
  const std::vector<float> loop = synthesize(r, kRate);
  EXPECT_LE(measure_clip(loop, kRate).seam_jump, 1.5f);
  // The late tone goes on from the start: 0.2 s of it before 0.2 s of the bed alone.
  r.layers = {late};
  const std::vector<float> alone = synthesize(r, kRate);
  float early = 0;
  for (size_t i = 0; i < static_cast<size_t>(0.15f * kRate); ++i) early = std::max(early, std::abs(alone[i]));
  EXPECT_GT(early, 0.1f);
}

TEST(ClipLevels, MeasuresLevelsAndFindsAClickAtTheEdges) {
  constexpr int kRate = 1000;
  std::vector<float> half(1000, 0.0f);
  for (size_t i = 0; i < half.size(); ++i) half[i] = 0.5f * std::sin(6.2831853f * 10 * static_cast<float>(i) / kRate);
  const ClipLevels sine = measure_clip(half, kRate);
  EXPECT_NEAR(sine.peak_db, -6.0f, 0.1f);
  EXPECT_NEAR(sine.rms_db, -9.0f, 0.1f);
  EXPECT_LT(sine.start_jump, 0.01f);
  half.back() = 0.5f;  // cut off at full height
  EXPECT_GT(measure_clip(half, kRate).end_jump, 0.9f);
  EXPECT_EQ(measure_clip(std::vector<float>(10, 1.0f), kRate).clipped, 10u);
  EXPECT_EQ(measure_clip({0.0f, NAN, 0.1f}, kRate).not_finite, 1u);
}

// ---- sounds now and then ----------------------------------------------------------------------

TEST(RandomSoundsTiming, SoundsWithinItsIntervalFromANewSpotHoldsInFrozenTimeAndLeavesTheWorldsDrawsAlone) {
  testing_support::TestWorld t{false};
  t.world().add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
  Object& o = t.world().create_object("settling");
  auto& source = o.add_component<AudioSource>();
  auto& scatter = o.add_component<RandomSounds>();
  scatter.clips = {AssetRef<AudioClip>{"creak_distant_1"}, AssetRef<AudioClip>{"creak_distant_2"}};
  scatter.min_interval = 2;
  scatter.max_interval = 3;
  scatter.spread = 5;
  Random untouched(t.world().random());  // a copy of the world's generator as it stands
  t.frames(1, 0.01f);
  const float first = scatter.time_to_next();
  EXPECT_GE(first, 1.9f);
  EXPECT_LE(first, 3.0f);

  set_time_scale(0);
  t.frames(400, 0.01f);
  EXPECT_FALSE(source.is_playing()) << "frozen game time: no sound";
  EXPECT_NEAR(scatter.time_to_next(), first, 1e-3f);

  set_time_scale(1);
  const Vec3 home = o.transform().position();
  t.frames(static_cast<int>(first / 0.01f) + 2, 0.01f);
  EXPECT_TRUE(source.is_playing());
  const Vec3 spot = o.transform().position();
  const float moved = std::hypot(spot.x - home.x, spot.z - home.z);
  EXPECT_GT(moved, 0.0f);
  EXPECT_LE(moved, 5.0f + 1e-4f);
  EXPECT_EQ(t.world().random().value(), untouched.value()) << "the world's random draws must not shift";
}
