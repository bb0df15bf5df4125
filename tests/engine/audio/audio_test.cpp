// Sources on the silent clock: is-playing ends with the clip, loops go on, one-shots overlap,
// only the listener's pause holds sound, and every recipe makes a usable clip.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/null/null_audio_output.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Plays clips through an AudioSystem on a null output and counts time in frames, so that a
// source's state can be checked at exact moments without a sound device. Tests of source behaviour
// go through the fixture's world: they set fields on the source, call play or pause, run frames
// and read is_playing, time or the mixer's voice count. Tests of the mix itself feed a Mixer of
// their own and measure the samples it writes. HeardOutput joins the two, mixing each world frame
// into a buffer. The raw pointers here borrow from the world, which owns the system and the
// source.
struct AudioFixture : ::testing::Test {
  TestWorld t{false};
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
  void SetUp() override {
    auto sys = std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>());
    // Taken before the move, since sys is empty once the world owns the system.
    audio = sys.get();
    t.world().add_system(std::move(sys), system_order::kAudio);
    source = &t.world().create_object("speaker").add_component<AudioSource>();
  }
  /// Frames of 0.05 s until `seconds` of real time have passed.
  void run(float seconds) {
    // Rounded, not truncated: a quotient such as 0.95 / 0.05 can land just under 19 in floating
    // point, and cutting it off would lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) t.world().frame(0.05f);
  }
  const AudioClip& clip(const char* name) {
    const AudioClip* c = AudioClip::find_asset(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
};
}  // namespace

TEST_F(AudioFixture, IsPlayingEndsWhenTheClipEnds) {
  const AudioClip& beep = clip("countdown_beep");  // 1 s
  // The times in the table below rest on this length, so another length ends the test here.
  ASSERT_FLOAT_EQ(beep.length(), 1.0f);
  struct Case {
    float pitch;
    bool loop;
    float after;
    bool playing;
  };
  // The moments sit one frame either side of the clip's end. At pitch 1 the 1 s clip still plays
  // after 19 frames (0.95 s) and has ended after 21 (1.05 s); pitch 2 halves it to 0.5 s, so 9 and
  // 11 frames do the same. Pitch 0.5 stretches it to 2 s, so 1.9 s is still inside, and the loop
  // has passed its end three times by 3.5 s.
  const Case cases[] = {{1, false, 0.95f, true}, {1, false, 1.05f, false}, {2, false, 0.45f, true},
                        {2, false, 0.55f, false}, {0.5f, false, 1.9f, true}, {1, true, 3.5f, true}};
  for (const Case& c : cases) {
    source->clip = std::string(beep.name());
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->play();
    EXPECT_TRUE(source->is_playing());
    run(c.after);
    EXPECT_EQ(source->is_playing(), c.playing) << "pitch " << c.pitch << " loop " << c.loop << " after " << c.after;
    // Called on sources that have ended as well as on playing ones, and it leaves the next case a
    // stopped source to start from.
    source->stop();
    EXPECT_FALSE(source->is_playing());
  }
}

TEST_F(AudioFixture, AudioRunsInRealTimeAndOnlyTheListenersPauseHoldsIt) {
  source->clip = "countdown_beep";
  source->play();
  set_time_scale(0);
  run(0.5f);
  EXPECT_NEAR(source->time(), 0.5f, 0.01f) << "a frozen game still plays its sounds";
  AudioListener::set_paused(true);
  EXPECT_TRUE(AudioListener::paused());
  run(2);
  EXPECT_TRUE(source->is_playing()) << "paused, not ended";
  EXPECT_NEAR(source->time(), 0.5f, 0.01f);
  AudioListener::set_paused(false);
  // The 0.5 s heard before the pause and these 0.6 s make 1.1 s, past the 1 s clip. The 2 s spent
  // paused add nothing.
  run(0.6f);
  EXPECT_FALSE(source->is_playing());
  set_time_scale(1);

  // The same hold, now by the source's own pause. The 2 s wait is longer than the whole clip, so a
  // pause that let time run would end it; after resume the full 1 s is still to come, and 1.1 s
  // covers it.
  source->play();
  source->pause();
  run(2);
  EXPECT_TRUE(source->is_playing());
  source->resume();
  run(1.1f);
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioFixture, OneShotsOverlapEachOtherAndTheClip) {
  source->clip = "drone";
  source->loop = true;
  source->play();
  source->play_one_shot(&clip("knock"), 0.5f);
  source->play_one_shot(&clip("knock"), 1.0f);
  source->play_one_shot(&clip("scream"), 1.0f);
  EXPECT_EQ(audio->mixer().voice_count(), 4u) << "nothing cut off";
  run(0.5f);
  EXPECT_EQ(audio->mixer().voice_count(), 2u) << "the knocks ended, the drone and the scream go on";
  // Ends the looping drone's voice alone. The scream, started as a one-shot on the same source,
  // still counts as playing until it runs out within the next second.
  source->stop();
  EXPECT_TRUE(source->is_playing()) << "stop ends the clip; the one-shot plays on";
  run(1);
  EXPECT_FALSE(source->is_playing());

  source->play_one_shot(&clip("scream"), 1.0f);
  // No frame runs before the count is read, so the voices must go at the moment the object is
  // switched off.
  source->object().set_active(false);
  EXPECT_EQ(audio->mixer().voice_count(), 0u) << "a disabled source is silent";
  source->play_one_shot(&clip("knock"), 1.0f);
  source->play();
  EXPECT_EQ(audio->mixer().voice_count(), 0u) << "and plays nothing";
  // Set while the object is still off, because it is the switch back on that acts on it; no play
  // call follows.
  source->play_on_enable = true;
  source->loop = false;
  source->object().set_active(true);
  EXPECT_TRUE(source->is_playing()) << "play_on_enable";
}

TEST_F(AudioFixture, MixIsAudibleAtTheSourceVolumeAndSilentWhenPaused) {
  Mixer mixer(44100, true);
  mixer.play(1, clip("drone"), 0.5f, 1, 1, true, false);
  // Two floats for each frame, left then right: 4410 frames at 44100 Hz are 0.1 s of sound.
  std::vector<float> frames(4410 * 2);
  mixer.mix(frames.data(), 4410);
  float loud = 0;
  for (float s : frames) loud = std::max(loud, std::abs(s));
  EXPECT_GT(loud, 0.05f);
  mixer.set_source(1, 0.0f, 1, true, false);
  // The buffer still holds the loud drone from the first mix, so exact zeros also show that mix
  // overwrites what it is given. ASSERT stops at the first wrong sample instead of reporting
  // thousands.
  mixer.mix(frames.data(), 4410);
  for (float s : frames) ASSERT_EQ(s, 0.0f) << "volume 0";
  // The volume goes back up first, so the silence that follows can come only from the listener's
  // pause.
  mixer.set_source(1, 1.0f, 1, true, false);
  mixer.set_listener(1, true);
  mixer.mix(frames.data(), 4410);
  for (float s : frames) ASSERT_EQ(s, 0.0f) << "listener paused";
}

namespace {
// An output that mixes each frame's real time into a buffer the test reads.
struct HeardOutput final : AudioOutput {
  std::vector<float> heard;
  int sample_rate() const override { return 44100; }
  bool audible() const override { return true; }
  void start(Mixer&) override {}
  void update(Mixer& mixer, float real_seconds) override {
    // Cast to whole frames before doubling, so the buffer always holds complete left and right
    // pairs: 0.05 s gives 2205 frames, 4410 floats. Assigning anew drops the last frame's sound,
    // so loudness speaks of the latest frame only.
    heard.assign(static_cast<size_t>(real_seconds * 44100) * 2, 0.0f);
    mixer.mix(heard.data(), static_cast<int>(heard.size() / 2));
  }
  void stop() override {}
  // The peak of one side: channel 0 reads the even samples and channel 1 the odd ones. An empty
  // buffer gives 0.
  float loudness(int channel) const {
    float loud = 0;
    for (size_t i = static_cast<size_t>(channel); i < heard.size(); i += 2) loud = std::max(loud, std::abs(heard[i]));
    return loud;
  }
};
}  // namespace

// Game code writes a playing source's volume and pan as plain fields (a sound that follows the
// listener does every frame): the next frame mixes them, among quiet sources, and a source
// that starts later is heard at the settings it holds.
TEST(AudioSystem, FieldsWrittenOnAPlayingSourceAreMixedAtTheNextFrame) {
  TestWorld t{false};
  auto out = std::make_unique<HeardOutput>();
  // Refers to the output itself, not to the unique_ptr, so it stays good when ownership moves into
  // the system.
  HeardOutput& heard = *out;
  t.world().add_system(std::make_unique<AudioSystem>(std::move(out)), system_order::kAudio);
  std::vector<AudioSource*> quiet;
  for (int i = 0; i < 5; ++i) quiet.push_back(&t.world().create_object("quiet").add_component<AudioSource>());
  AudioSource& speaker = t.world().create_object("speaker").add_component<AudioSource>();
  speaker.clip = "drone";
  speaker.loop = true;
  speaker.play();
  t.world().frame(0.05f);
  EXPECT_GT(heard.loudness(0), 0.05f);
  EXPECT_FLOAT_EQ(heard.loudness(1), heard.loudness(0)) << "centred";

  speaker.pan = -1;
  t.world().frame(0.05f);
  EXPECT_GT(heard.loudness(0), 0.05f);
  EXPECT_EQ(heard.loudness(1), 0.0f) << "panned hard left";
  speaker.volume = 0;
  t.world().frame(0.05f);
  EXPECT_EQ(heard.loudness(0), 0.0f) << "volume 0";

  // The speaker still loops at volume 0, so whatever is heard now comes from this source. Its pan
  // is written before play, and a silent left side shows that the voice took it from its first
  // frame.
  quiet[3]->clip = "drone";
  quiet[3]->loop = true;
  quiet[3]->pan = 1;
  quiet[3]->play();
  t.world().frame(0.05f);
  EXPECT_EQ(heard.loudness(0), 0.0f);
  EXPECT_GT(heard.loudness(1), 0.05f) << "the later source, panned right";
}

TEST(AudioClips, EveryRecipeIsAudibleBoundedAndTheRightLength) {
  const auto names = AudioClip::names();
  EXPECT_GE(names.size(), 30u);
  for (const char* wanted : {"footstep_wood_1", "door_creak", "knock", "click", "scream", "drone", "music_menu",
                             "music_gameplay"})
    EXPECT_NE(AudioClip::find_asset(wanted), nullptr) << wanted;
  for (const std::string& n : names) {
    const AudioClip& c = *AudioClip::find_asset(n);
    const auto& s = c.samples();
    ASSERT_EQ(s.size(), c.sample_count()) << n;
    float peak = 0;
    double energy = 0;
    for (float v : s) {
      // Checked before the peak, as std::max(peak, NaN) keeps the old peak and would let a broken
      // sample through.
      ASSERT_TRUE(std::isfinite(v)) << n;
      peak = std::max(peak, std::abs(v));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_LE(peak, 1.0f) << n;
    // A clip with no samples fails here too: 0 / 0 is NaN, which is greater than nothing.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.005) << n << " is silent";
  }
}

TEST_F(AudioFixture, APannedVoiceFallsAwayOnTheFarSide) {
  Mixer mixer(44100, true);
  mixer.play(1, clip("drone"), 1, 1, 1, true, false);
  std::vector<float> frames(4410 * 2);
  // Holds frames by reference, so each call measures the latest mix.
  auto loudness = [&](int channel) {
    float loud = 0;
    for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += 2) loud = std::max(loud, std::abs(frames[i]));
    return loud;
  };
  mixer.mix(frames.data(), 4410);
  const float centred = loudness(0);
  EXPECT_FLOAT_EQ(loudness(1), centred) << "centred: both sides alike";
  mixer.set_source(1, 1, 1, true, false, -1);
  mixer.mix(frames.data(), 4410);
  EXPECT_GT(loudness(0), 0.05f) << "left";
  EXPECT_EQ(loudness(1), 0.0f) << "nothing on the right";
  mixer.set_source(1, 1, 1, true, false, 0.5f);
  mixer.mix(frames.data(), 4410);
  EXPECT_GT(loudness(1), loudness(0)) << "half right: louder right";
  EXPECT_GT(loudness(0), 0.0f) << "and still heard left";
}

TEST_F(AudioFixture, LoudVoicesPilingUpRoundOffBelowFullScaleAndQuietOnesPassUntouched) {
  EXPECT_EQ(soft_limit(0.5f), 0.5f);
  EXPECT_EQ(soft_limit(-0.8f), -0.8f);
  float last = 0;
  // Starts where samples stop passing unchanged. Each result must be strictly above the last, so a
  // hard clamp, which gives equal values, would fail.
  for (float x = 0.8f; x < 4; x += 0.01f) {  // up to several voices at full scale at once
    const float y = soft_limit(x);
    EXPECT_LT(y, 1.0f);
    EXPECT_GT(y, last) << "louder in stays louder out, with no flat top";
    EXPECT_FLOAT_EQ(soft_limit(-x), -y);
    last = y;
  }
  EXPECT_EQ(soft_limit(NAN), 0.0f);
  // Three of the loudest steps at once, in the real mix.
  Mixer mixer(22050, true);
  // Separate ids give three voices at the same point of the same clip, so their peaks add up.
  for (uint32_t id = 1; id <= 3; ++id) mixer.play(id, clip("morwick_step_1"), 1, 1, 1, false, false);
  std::vector<float> frames(2205 * 2);
  mixer.mix(frames.data(), 2205);
  float peak = 0;
  for (float v : frames) peak = std::max(peak, std::abs(v));
  // Above 0.9 shows that the sum reached the range where the limiter bends it; without that,
  // staying below 1 would prove little.
  EXPECT_GT(peak, 0.9f);
  EXPECT_LT(peak, 1.0f);
}
