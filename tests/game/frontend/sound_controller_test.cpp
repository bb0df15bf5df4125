// The sound service on the silent clock: which switch gates which effect, music that restarts
// and follows the music switch, and a second copy that removes itself.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::ServicesWorld;

namespace {
using ClipField = AssetRef<AudioClip> SoundController::*;
using Operation = void (SoundController::*)();

// One row drives one effect through member pointers, so a single loop can call each operation and
// set each clip without naming them.
struct Effect {
  const char* name;
  Operation play;
  ClipField clip;
  bool music_switch;  // else the sound switch
};
// Three effects follow the sound switch and four the music switch. The flag holds the expected
// gate: GameOverSound, for example, must stay silent when IsMusicOn is 1 even if sound is on.
const Effect kEffects[] = {
    {"ButtonClickPlay", &SoundController::ButtonClickPlay, &SoundController::btnClickSound, false},
    {"PlayButtonClickPlay", &SoundController::PlayButtonClickPlay, &SoundController::playButtonClick, false},
    {"RewardSoundPlay", &SoundController::RewardSoundPlay, &SoundController::rewardSound, false},
    {"CashCountSound", &SoundController::CashCountSound, &SoundController::cashCountSound, true},
    {"CheckPointSound", &SoundController::CheckPointSound, &SoundController::checkPointSound, true},
    {"GameOverSound", &SoundController::GameOverSound, &SoundController::gameOverMusic, true},
    {"GameComplete", &SoundController::GameComplete, &SoundController::gameComplete, true},
};
}  // namespace

// Runs each effect against seven switch states and counts the voices that it adds. The clip setup
// proves which field is played, the voice count proves which switch gates it.
TEST(SoundController, EachEffectPlaysItsOwnClipOnceWhenItsSwitchIsOn) {
  ServicesWorld w;
  struct Switches {
    std::optional<int> sound, music;
  };
  // Absent and 0 mean on; 1 and 2 both mean off.
  const Switches states[] = {{{}, {}}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}};
  for (const Effect& e : kEffects) {
    // Only this effect's clip is set, so playing any other field's clip would be silent.
    for (const Effect& other : kEffects) w.sound.get()->*other.clip = {};
    w.sound.get()->*e.clip = "click";
    for (const Switches& s : states) {
      w.set_switch("IsSoundOn", s.sound);
      w.set_switch("IsMusicOn", s.music);
      // With sound 2 and music 0, ButtonClickPlay has gate 2 and must add no voice, while
      // CashCountSound has gate 0 and must add one. An empty gate counts as on.
      const std::optional<int> gate = e.music_switch ? s.music : s.sound;
      const bool on = !gate || *gate == 0;
      // No frame runs between the states, so earlier one-shots may still be sounding; the
      // difference is compared, not the total.
      const size_t before = w.voices();
      (w.sound.get()->*e.play)();
      EXPECT_EQ(w.voices() - before, on ? 1u : 0u)
          << e.name << " with sound " << s.sound.value_or(-1) << ", music " << s.music.value_or(-1);
      EXPECT_FALSE(w.music->is_playing()) << e.name << " plays on the effects source only";
    }
  }
  // One-shots overlap and the music goes on under them.
  w.sound->btnClickSound = "click";
  // The last state of the loop left both switches at 1, so they are cleared before anything can be
  // heard again. The gameComplete clip is still "click" from the last row of the table.
  w.set_switch("IsSoundOn", {});
  w.set_switch("IsMusicOn", {});
  w.sound->MenuMusicPlay();
  // Taken after the music has started, so the difference of 2 is made up of the two one-shots
  // alone.
  const size_t before = w.voices();
  w.sound->ButtonClickPlay();
  w.sound->GameComplete();
  EXPECT_EQ(w.voices() - before, 2u);
  EXPECT_TRUE(w.music->is_playing());
}

TEST(SoundController, MusicRestartsFromTheBeginningAndFollowsTheMusicSwitch) {
  ServicesWorld w;
  w.sound->MenuMusicPlay();
  EXPECT_EQ(w.music->clip.name, "music_menu") << "a fresh install plays menu music";
  EXPECT_TRUE(w.music->is_playing());
  // Sixty default frames are about one second of play, enough to tell a restart at 0 from music
  // that simply went on.
  w.t.frames(60);
  EXPECT_NEAR(w.music->time(), 1.0f, 0.05f);
  w.sound->MenuMusicPlay();
  EXPECT_NEAR(w.music->time(), 0.0f, 1e-3f) << "the same clip again starts over";

  // Lets the menu music advance again, so that the zero after InGamePlay comes from a fresh start.
  w.t.frames(30);
  w.sound->InGamePlay();
  EXPECT_EQ(w.music->clip.name, "music_gameplay");
  EXPECT_TRUE(w.music->is_playing());
  EXPECT_NEAR(w.music->time(), 0.0f, 1e-3f);

  // Writing the switch directly does not stop what plays; the next call is silent.
  w.sound->SetPlayerPrefValue("IsMusicOn", 1);
  EXPECT_EQ(prefs().get_int("IsMusicOn", 0), 1);
  EXPECT_TRUE(w.music->is_playing());
  w.sound->MenuMusicPlay();
  EXPECT_EQ(w.music->clip.name, "music_gameplay") << "music off: the menu music is not put on";
  // InGamePlay stops the source first and starts the gameplay clip only if the switch is on.
  // MenuMusicPlay with the switch off left the source alone, as the check before this shows.
  w.sound->InGamePlay();
  EXPECT_FALSE(w.music->is_playing()) << "the stop is unconditional, the start is not";

  // Music is switched on and started again because the source is silent by now; otherwise the last
  // check would pass without StopMusicPlay doing anything. The switch then goes to 2 to show that
  // stopping works while music is off.
  w.sound->SetPlayerPrefValue("IsMusicOn", 0);
  w.sound->MenuMusicPlay();
  w.sound->SetPlayerPrefValue("IsMusicOn", 2);
  w.sound->StopMusicPlay();
  EXPECT_FALSE(w.music->is_playing());
}

// A duplicate must go without disturbing the first: the registered instance, the object count and
// the running music are each checked after the frame that removes the copy.
TEST(SoundController, ASecondCopyRemovesItsObjectAndTheFirstPlaysOn) {
  ServicesWorld w;
  EXPECT_TRUE(w.sound->object().scene().is_persistent());
  w.sound->MenuMusicPlay();
  w.t.frames(30);
  const float before = w.music->time();

  w.t.world().scenes().make_empty("Next");  // a scene change; the service is kept
  // A Ref turns empty when its object is destroyed, so it can be tested after the removal, where a
  // plain reference would dangle.
  Ref<Object> copy = &w.t.world().create_object("AnotherSoundController");
  copy->add_component<SoundController>();
  EXPECT_TRUE(copy) << "removed at the end of the frame";
  w.t.frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(SoundController::instance_.get(), w.sound);
  EXPECT_EQ(w.t.world().find_objects_of_type<SoundController>(true).size(), 1u);
  EXPECT_TRUE(w.music->is_playing());
  EXPECT_GT(w.music->time(), before) << "not restarted";
}

TEST(SoundController, TheSoundSwitchMutesTheHouseButLeavesItsOwnEffectsToItsGates) {
  ServicesWorld w;
  AudioSource& steps = w.t.world().create_object("Steps").add_component<AudioSource>();
  AudioSource& voice = w.t.world().create_object("Voice").add_component<AudioSource>();
  voice.bus = AudioBus::Voice;
  // The switch goes from absent to off and back to on, so the last pass shows that the mute is
  // lifted again and not only applied.
  for (const std::optional<int> sound : {std::optional<int>{}, std::optional<int>{1}, std::optional<int>{0}}) {
    w.set_switch("IsSoundOn", sound);
    // The volumes are read after a frame, once the audio system has had its turn with the new
    // switch value.
    w.t.frames(1);
    const float heard = !sound || *sound == 0 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(w.audio->heard_volume(steps), heard) << "a step in the house, sound " << sound.value_or(-1);
    EXPECT_FLOAT_EQ(w.audio->heard_volume(voice), heard) << "Morwick's voice, sound " << sound.value_or(-1);
    // The service's own source is gated per effect (a win's jingle follows the music switch).
    EXPECT_FLOAT_EQ(w.audio->heard_volume(*w.effects), 1.0f);
    EXPECT_FLOAT_EQ(w.audio->heard_volume(*w.music), 1.0f);
  }
}
