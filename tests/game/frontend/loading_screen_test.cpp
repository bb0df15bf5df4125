// The loading screens: the label and bar for a load's progress, the held switch, and a second
// load started once the first had shown full.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/local_ad_client.h"
#include "engine/ui/ui_rect.h"
#include "game/frontend/load_scene.h"
#include "game/frontend/loading_screen.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::ServicesWorld;

TEST(LoadingScreen, LabelShowsWholePercentsWithNinetyPercentAsFull) {
  const std::pair<float, const char*> cases[] = {
      {0, "Loading... 0%"}, {0.45f, "Loading... 50%"}, {0.5f, "Loading... 55%"}, {0.9f, "Loading... 100%"},
      {1, "Loading... 100%"}};
  for (const auto& [load, label] : cases) EXPECT_EQ(LoadingLabel(ShownLoadProgress(load)), label) << load;
  EXPECT_FLOAT_EQ(ShownLoadProgress(0.45f), 0.5f) << "a half-full bar";
}

namespace {
// Fixture for the loading screens; open() builds either kind with the same bar and label, so one
// test body can serve both.
struct LoadingWorld : ServicesWorld {
  Image* bar = nullptr;
  Text* label = nullptr;
  template <class T>
  T& open() {
    testing_support::use_stand_in_scenes(t.world());
    Object& root = t.world().create_object("Loading");
    root.set_active(false);
    // Kept across loads, so they still show what they showed in the frame of the switch.
    Object& shown = t.world().create_object("Shown");
    shown.keep_across_loads();
    bar = &t.world().create_object("Bar", &shown).add_component<Image>();
    label = &t.world().create_object("Label", &shown).add_component<Text>();
    T& screen = root.add_component<T>();
    screen.fill = bar;
    screen.text = label;
    // Activated only after fill and text are set, so the screen has both when it starts.
    root.set_active(true);
    return screen;
  }
  std::string scene() { return t.world().scenes().active_name(); }
};
}  // namespace

// Both screens go through the same four labels and differ in the scene they lead to and in whether
// they ask for an interstitial.
TEST(LoadingScreen, ShowsTheProgressThenDoneAndSwitchesOnTheFollowingFrame) {
  struct Case {
    bool second;  // loading3, else loading2
    const char* next;
    bool interstitial;
  };
  for (const Case c : {Case{false, "Cutscene", true}, Case{true, "gamePlay", false}}) {
    LoadingWorld w;
    LoadingScreen& screen = c.second ? static_cast<LoadingScreen&>(w.open<loading3>()) : w.open<loading2>();
    std::vector<std::string> labels;
    std::vector<float> bars;
    // The loop ends after the frame in which the next scene became active, so that frame's label
    // is recorded too. Ten frames are the limit should the switch never come.
    for (int i = 0; i < 10 && w.scene() != c.next; ++i) {
      w.t.frames(1);
      labels.push_back(w.label->text);
      bars.push_back(w.bar->fill_amount());
      // Looked at after the first frame only, which shows that the request belongs to the start of
      // the screen.
      if (i == 0) {
        EXPECT_EQ(w.ads->is_loading(AdChannel::Interstitial), c.interstitial);
      }
    }
    EXPECT_EQ(w.scene(), c.next);
    // One label a frame: progress 0, 0.5 and 0.9 give 0%, 55% and 100%, and the fourth frame shows
    // the closing text and switches. The exact list also fails if a frame is added or dropped.
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading... 0%", "Loading... 55%", "Loading... 100%", "Loading Done"}));
    EXPECT_FLOAT_EQ(bars[2], 1);
    (void)screen;
  }
}

TEST(LoadingScreen, HeldGateKeepsTheSceneAndASecondLoadSkipsToDone) {
  LoadingWorld w;
  loading3& screen = w.open<loading3>();
  // The gate is shut before the first frame runs, so the load started by the screen cannot switch
  // however long it waits.
  screen._isClicked = false;
  w.t.frames(10);
  EXPECT_EQ(w.label->text, "Loading Done");
  EXPECT_EQ(w.scene(), "Untitled") << "held while the gate is shut";
  // Asks for a second load while the first is still held. No frame runs before the next check, so
  // the label there is what the call itself leaves.
  screen.OnLoadLevelClick(2);
  EXPECT_EQ(w.label->text, "Loading Done") << "the progress kept in the component is already full";
  // Opening the gate frees both waiting loads; the scene left active is the one of the second
  // call.
  screen._isClicked = true;
  w.t.frames(4);
  EXPECT_EQ(w.scene(), "MainMenu") << "the last load allowed to switch";
}

// Only the world of the fixture is used here; open() is not called, so its bar and label stay
// null.
TEST(LoadScene, LineFollowsTheLoadByNameAndStopsWhenItIsDone) {
  LoadingWorld w;
  testing_support::use_stand_in_scenes(w.t.world());
  Object& o = w.t.world().create_object("Options");
  Object& line = w.t.world().create_object("Line", &o);
  auto& rect = line.add_component<UiRect>();
  rect.size = {0, 12};
  LoadScene& loader = o.add_component<LoadScene>();
  loader.lineBar = &line.add_component<Image>();
  loader.levelName = "HouseFree";
  w.t.frames(1);
  EXPECT_EQ(rect.size.x, 0) << "not before a load";
  // The flag is set before the start method runs, as it is what makes the line follow the load.
  loader.isLoading = true;
  // Started through its name, the way a button's stored call reaches it.
  call_method(loader, "_Start");
  w.t.frames(2);
  // The full line is 722 wide, and the raw progress scales it: 0.5 gives 361. The division by 0.9
  // used on the loading screens would give about 401. The height keeps the value set above.
  EXPECT_FLOAT_EQ(rect.size.x, 0.5f * 722);
  EXPECT_FLOAT_EQ(rect.size.y, 12);
  w.t.frames(2);
  EXPECT_EQ(w.scene(), "HouseFree");
  // A name the build does not have: nothing loads and the line stops following.
  Object& o2 = w.t.world().create_object("Options");
  LoadScene& missing = o2.add_component<LoadScene>();
  missing.levelName = "NoSuchScene";
  missing.isLoading = true;
  call_method(missing, "_Start");
  w.t.frames(2);
  // The flag is cleared even though no load ever began, so the component does not go on following
  // one that does not exist.
  EXPECT_FALSE(missing.isLoading);
  EXPECT_EQ(w.scene(), "HouseFree");
}
