// The mode and level screens: the mode stored and the screen cleared on entry, locks and badges
// for the saved progress, and a chosen level loading the gameplay scene behind its bar.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/local_ad_client.h"
#include "engine/prefs/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_select.h"
#include "game/flow/rotate_level_select.h"
#include "game/flow/select_mode.h"
#include "game/save/preferences.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::logged_since;
using testing_support::ServicesWorld;

namespace {
// Fixture for the level tests. The constructor resets the two singletons, which would otherwise
// carry one test's level and session state into the next, and open() builds the screen once the
// test has written its saved progress.
struct LevelScreen : ServicesWorld {
  LevelSelect* screen = nullptr;
  Object* overlay = nullptr;
  std::vector<Button*> buttons;

  LevelScreen() {
    testing_support::use_stand_in_scenes(t.world());
    GameManager::ResetInstance();
    Preferences::ResetInstanceForTests();
  }
  // Builds the screen under an inactive root and activates it last, so that LevelSelect comes to
  // life with its flags, overlay, bar and buttons already assigned. Saved values such as "level"
  // have to be in prefs before this call, because the closing frame already applies them.
  void open(bool locked, int levels = 10) {
    Object& root = t.world().create_object("LevelSelect");
    root.set_active(false);
    overlay = &t.world().create_object("Loading", &root);
    overlay->set_active(false);
    screen = &root.add_component<LevelSelect>();
    screen->Locked = locked;
    screen->Load_Screen = overlay;
    screen->FillBar = &t.world().create_object("Bar", overlay).add_component<Slider>();
    for (int i = 0; i < levels; ++i) {
      Object& b = t.world().create_object("Level" + std::to_string(i + 1), &root);
      // The creation order matters: the badge becomes child 0 and the lock child 1, the indexes
      // that badge() and open_level() read. The badge starts hidden and the lock shown, so an open
      // level proves that the screen removed the lock.
      t.world().create_object("Badge", &b).set_active(false);
      t.world().create_object("Lock", &b);
      buttons.push_back(&b.add_component<Button>());
      screen->LevelButtons.push_back(buttons.back());
    }
    root.set_active(true);
    t.frames(1);
  }
  // A level counts as open only when both signs agree: the button takes taps and its lock is
  // hidden.
  bool open_level(size_t i) const { return buttons[i]->interactable && !buttons[i]->object().child(1).active_self(); }
  bool badge(size_t i) const { return buttons[i]->object().child(0).active_self(); }
};
}  // namespace

// On a locked screen the levels up to the saved "level" are open, and the badges follow
// "IsThumbsup" on their own. With level 4 and 3 wins, buttons 1 to 4 are open and 1 to 3 carry a
// badge. With 25 wins the badges stop at the 10 buttons there are.
TEST(LevelSelect, LocksAndBadgesFollowTheSavedProgress) {
  struct Case {
    bool locked;
    int level;
    int thumbs;  // completed levels
    int open;    // levels open from the first
    int badges;
  };
  const Case cases[] = {
      {true, 1, 0, 1, 0},     // a fresh install
      {true, 4, 3, 4, 3},
      {false, 1, 0, 10, 0},   // unlocked screen: every level open
      {false, 2, 1, 10, 1},
      {true, 10, 9, 10, 9},
      {true, 3, 25, 3, 10},   // a store that counts more wins than there are buttons
  };
  for (const Case& c : cases) {
    LevelScreen w;
    prefs().set_int("level", c.level);
    prefs().set_int("IsThumbsup", c.thumbs);
    const size_t since = log_count();
    w.open(c.locked);
    for (size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(w.open_level(i), static_cast<int>(i) < c.open) << "level " << i + 1 << ", case level " << c.level;
      // Checked apart from open_level(), which would also be false for a button that is disabled
      // but shows no lock.
      EXPECT_EQ(w.buttons[i]->object().child(1).active_self(), static_cast<int>(i) >= c.open) << "lock " << i + 1;
      EXPECT_EQ(w.badge(i), static_cast<int>(i) < c.badges) << "badge " << i + 1;
    }
    testing_support::expect_no_errors_since(since, "the level screen");
  }
}

TEST(LevelSelect, ChosenLevelIsStoredLoggedAndLoadedBehindAFullBarAtNinetyPercent) {
  LevelScreen w;
  // Level 3 is saved first so that the locked screen has it open when it is chosen.
  prefs().set_int("level", 3);
  w.open(true);
  EXPECT_EQ(w.screen->FillBar->value(), 0);
  const size_t since = log_count();
  w.screen->PlayLevel(3);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
  EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
  EXPECT_TRUE(logged_since(since, "3Game Manger Level NO "));
  EXPECT_TRUE(w.overlay->active_self());
  std::vector<float> bar;
  // Five frames are the upper limit, so a load that never switches ends in a failed check and not
  // in an endless loop. The scene name is tested again before the bar is read, since the bar
  // belongs to the screen that the switch replaces.
  for (int i = 0; i < 5 && w.t.world().scenes().active_name() != "gamePlay"; ++i) {
    w.t.frames(1);
    if (w.t.world().scenes().active_name() != "gamePlay") bar.push_back(w.screen->FillBar->value());
  }
  EXPECT_EQ(w.t.world().scenes().active_name(), "gamePlay");
  EXPECT_EQ(bar, (std::vector<float>{0, 0.5f})) << "the frame at 0.9 is the frame of the switch";
}

// The two ways back differ, so each gets a world of its own, and a scene change from the first
// cannot affect the second.
TEST(LevelSelect, BackButtonGoesOneSceneBackAndTheBackKeyToTheMenusLoader) {
  {
    LevelScreen w;
    // BackBtn works from the active scene, so LevelSelect has to be that scene before the button
    // is pressed; one scene back from it is ModeSelect.
    w.t.world().scenes().load("LevelSelect");
    w.t.world().scenes().apply_pending();
    w.open(true);
    w.screen->BackBtn();
    w.t.frames(1);
    EXPECT_EQ(w.t.world().scenes().active_name(), "ModeSelect");
  }
  {
    LevelScreen w;
    w.open(true);
    w.input->queue_key(Key::Escape, true);
    w.t.frames(2);
    EXPECT_EQ(w.t.world().scenes().active_name(), "Loading2");
  }
}

TEST(selectMode, EntryClearsTheModeAndEachButtonStoresItsOwnAfterAnAdBreak) {
  for (const auto& [button, mode] : {std::pair{&selectMode::EasyMode, 1}, std::pair{&selectMode::ProMode, 2}}) {
    ServicesWorld w;
    testing_support::use_stand_in_scenes(w.t.world());
    // A mode left from an earlier visit, so that the 0 after the first frame must have been
    // written on entry. The default of -1 in the reads tells a stored 0 from a missing key.
    prefs().set_int("selectmode", 2);
    Object& o = w.t.world().create_object("Modes");
    selectMode& modes = o.add_component<selectMode>();
    w.t.frames(1);
    EXPECT_EQ(prefs().get_int("selectmode", -1), 0) << "cleared on entry";
    // The request may still be running or already be answered after one frame; either state shows
    // that the banner was asked for.
    EXPECT_TRUE(w.ads->is_loading(AdChannel::NativeBanner) || !w.ads->banners_on_screen(AdChannel::NativeBanner).empty());
    (modes.*button)();
    EXPECT_EQ(prefs().get_int("selectmode", -1), mode);
    EXPECT_TRUE(w.ads->is_loading(AdChannel::Interstitial)) << "the ad break, with no video ready";
    w.t.frames(1);
    EXPECT_EQ(w.t.world().scenes().active_name(), "LevelSelect");
  }
}

TEST(rotateLevelSelect, TurnsOneDegreeAFrameAboutItsOwnUpAxis) {
  testing_support::TestWorld t;
  Object& o = t.world().create_object("Spinner");
  // Tilted by 90 degrees so that the object's own up axis differs from the world's. A turn about
  // the world axis would end in another rotation and fail the check.
  o.transform().set_local_euler_angles({90, 0, 0});
  o.add_component<rotateLevelSelect>();
  const Quat start = o.transform().local_rotation();
  t.frames(30, 1.0f / 30);
  // Multiplying on the right applies the turn in the object's own space. The 30 frames last one
  // second in all, so a speed of one degree per second would give 1 degree here, not 30.
  const Quat expected = start * quat_from_euler({0, 30, 0});
  // The dot product of two unit quaternions is the cosine of half the angle between them. One
  // missed frame leaves 1 degree, a dot of about 0.99996, which the tolerance already rejects.
  EXPECT_NEAR(glm::dot(o.transform().local_rotation(), expected), 1, 1e-5) << "30 frames: 30 degrees, whatever the time";
}
