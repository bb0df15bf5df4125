// The settings window from its prefab, operated through its buttons: stored switch values,
// icons, the click that is heard only when sound has just been switched on, and the music.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/checker.h"
#include "engine/data/scene_reader.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/frontend/settings_popup.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::logged_since;
using testing_support::ServicesWorld;

namespace {
struct PopupWorld : ServicesWorld {
  Object* window = nullptr;
  SettingsPopUp* popup = nullptr;

  PopupWorld() {
    const size_t since = log_count();
    Object* root = instantiate_prefab(t.world(), "prefabs/settings_popup.json");
    testing_support::expect_no_errors_since(since, "the settings popup prefab");
    std::vector<Problem> problems;  // bindings to methods that do not exist, as the checker sees them
    check_loaded_scene(t.world().scenes().active(), "prefabs/settings_popup.json", problems);
    for (const Problem& p : problems) ADD_FAILURE() << p.text();
    window = root ? root->find_child("SettingsWindow") : nullptr;
    EXPECT_TRUE(window && !window->active_self()) << "the window starts hidden";
  }
  /// Shows the window and runs its first frame.
  void open() {
    window->set_active(true);
    popup = window->get_component<SettingsPopUp>();
    t.frames(1);
  }
  /// Clicks a button once the effects of earlier clicks have ended; `heard` tells whether
  /// the click played an effect.
  bool click(const char* button, bool* heard = nullptr) {
    t.frames(12);  // a click sound lasts 0.06 s
    EXPECT_FALSE(effects->is_playing());
    Object* b = window->find_child(std::string("Panel/") + button);
    const bool clicked = b && b->get_component<Button>()->click();
    if (heard) *heard = effects->is_playing();
    return clicked;
  }
  std::string icon(const char* button) {
    return window->find_child(std::string("Panel/") + button)->get_component<Image>()->override_sprite.name;
  }
};
}  // namespace

TEST(SettingsPopUp, SoundToggleStoresTheOffFlagAndClicksOnlyWhenSwitchedOn) {
  struct Case {
    std::optional<int> stored;
    int stored_after;
    bool click_heard;
    const char* log;
    const char* icon_before;
    const char* icon_after;
  };
  const Case cases[] = {
      {{}, 1, false, "sound == True", "sound_on", "sound_off"},
      {0, 1, false, "sound == True", "sound_on", "sound_off"},
      {1, 0, true, "sound == False", "sound_off", "sound_on"},
      {2, 0, true, "sound == False", "sound_off", "sound_on"},  // any non-zero value is off
  };
  for (const Case& c : cases) {
    PopupWorld w;
    w.set_switch("IsSoundOn", c.stored);
    w.set_switch("IsMusicOn", 2);
    w.open();
    EXPECT_EQ(w.popup->soundController.get(), w.sound) << "found by type when created";
    EXPECT_EQ(w.icon("SoundButton"), c.icon_before) << "the icons follow the switches at start";
    EXPECT_EQ(w.icon("MusicButton"), "music_off");
    const size_t since = log_count();
    bool heard = false;
    ASSERT_TRUE(w.click("SoundButton", &heard));
    EXPECT_EQ(prefs().get_int("IsSoundOn", -1), c.stored_after);
    EXPECT_EQ(heard, c.click_heard);
    EXPECT_TRUE(logged_since(since, c.log)) << c.log;
    EXPECT_EQ(w.icon("SoundButton"), c.icon_after);
    EXPECT_EQ(prefs().get_int("IsMusicOn", -1), 2) << "the music switch is left alone";
  }
}

TEST(SettingsPopUp, MusicToggleStopsMusicAndSwitchingOnAlwaysStartsTheMenuMusic) {
  PopupWorld w;
  w.open();
  w.sound->InGamePlay();  // used during play
  bool heard = false;
  ASSERT_TRUE(w.click("MusicButton", &heard));
  EXPECT_EQ(prefs().get_int("IsMusicOn", -1), 1);
  EXPECT_FALSE(w.music->is_playing());
  EXPECT_TRUE(heard) << "the click, gated by the sound switch";
  EXPECT_EQ(w.icon("MusicButton"), "music_off");

  ASSERT_TRUE(w.click("MusicButton"));
  EXPECT_EQ(prefs().get_int("IsMusicOn", -1), 0);
  EXPECT_TRUE(w.music->is_playing());
  EXPECT_EQ(w.music->clip.name, "music_menu") << "not the gameplay music it stopped";
  EXPECT_EQ(w.icon("MusicButton"), "music_on");

  // Sound off: the click is silent; a stored 2 counts as music off.
  w.set_switch("IsSoundOn", 1);
  w.set_switch("IsMusicOn", 2);
  w.sound->StopMusicPlay();
  ASSERT_TRUE(w.click("MusicButton", &heard));
  EXPECT_FALSE(heard);
  EXPECT_EQ(prefs().get_int("IsMusicOn", -1), 0);
  EXPECT_TRUE(w.music->is_playing());
  EXPECT_EQ(w.icon("SoundButton"), "sound_off");
}

TEST(SettingsPopUp, CloseClicksAndHidesTheWindowWhichOpensAgain) {
  PopupWorld w;
  w.open();
  bool heard = false;
  ASSERT_TRUE(w.click("CloseButton", &heard));
  EXPECT_TRUE(heard);
  EXPECT_FALSE(w.window->active_self());
  EXPECT_TRUE(w.window->parent()->active_self());
  w.window->set_active(true);
  ASSERT_TRUE(w.click("SoundButton"));
  EXPECT_EQ(prefs().get_int("IsSoundOn", -1), 1);
}

TEST(SettingsPopUp, TooFewIconsAreReportedNotRead) {
  PopupWorld w;
  w.open();
  w.popup->btnImgList.resize(3);
  const size_t since = log_count();
  w.popup->UI_Update();
  EXPECT_TRUE(logged_since(
      since, "SettingsPopUp on 'SettingsWindow': btnImgList needs 4 sprites (sound on, sound off, music on, music "
             "off), it has 3"));
}
