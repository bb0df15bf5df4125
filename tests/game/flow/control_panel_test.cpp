// The in-level control panel on a small fixture with the real sound and ad services: the set-up
// by difficulty, the Pro intro's timing, the delayed sounds, and each button's steps in order
// (panels, time scale, ads, sounds, the stored "family").
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_manager_controller.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::logged_since;
using testing_support::ServicesWorld;

namespace {

// Declared ahead because PanelProbe points at the world while the world puts probes on its panels.
// For the same reason the probe's two methods are defined only after PanelWorld is complete.
struct PanelWorld;

/// What the services show at one moment of a button's steps.
struct Snapshot {
  // Holds 1e-5 or 1e-7 when a panel slows play, so a test for "paused" must compare with those
  // values and not with 0.
  float time_scale = 0;
  bool ad_break = false;
  // For both banner kinds, a request that is still loading counts as much as one on screen, so a
  // test sees that the panel asked without having to complete the load first.
  bool banner = false;
  bool native = false;
  // The narrower half of ad_break: it leaves the video out, which lets a test tell which network
  // served the break.
  bool interstitial = false;
  bool click = false;
  // Filled by now() with -1 when the key is absent, so "never stored" and "stored as 0" stay
  // apart.
  int family = 0;
};

/// Sits on a panel and notes what the services show when the panel appears or goes.
class PanelProbe final : public Component {
 public:
  // Must be set before the panel is first shown, because both callbacks dereference it. The panels
  // are created inactive under an inactive root, which leaves time to assign it.
  PanelWorld* world = nullptr;
  // One entry per appearance or disappearance. Tests assert a size of 1 before reading entry 0,
  // which also proves that the panel was switched just once.
  std::vector<Snapshot> shown, hidden;
  void on_enable() override;
  void on_disable() override;
};

/// The gameplay scene in miniature: two levels, every panel, the torch, the controls and the
/// Pro intro cards; the services as the splash scene leaves them.
struct PanelWorld : ServicesWorld {
  Object* root = nullptr;
  GameManagerController* panel = nullptr;
  // Objects by the name given to make(). Reads in shown() and probe() use at(), which throws on a
  // misspelt name, while operator[] in a test would quietly insert a null pointer.
  std::map<std::string, Object*> o;
  std::vector<Object*> cards;
  Image* touch_image = nullptr;
  AnimationController* camera_animator = nullptr;
  ClipPlayer* torch_clips = nullptr;
  AudioSource* sound1 = nullptr;
  AudioSource* sound2 = nullptr;

  // Mode -1 leaves "selectmode" unstored, which is a different case from storing 0. Levels count
  // from 1, so the default of 2 selects the second entry of both levels and PlayerPosition.
  explicit PanelWorld(int mode, int level = 2) {
    // The manager outlives any single world, so without the reset the level chosen by an earlier
    // test would carry over into this one.
    GameManager::ResetInstance();
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    if (mode >= 0) prefs().set_int("selectmode", mode);
    // The clips are registered by name, and the torch's clip player refers to them by the same two
    // names below.
    for (const char* name : {"Up", "Down"}) {
      AnimationClip clip;
      clip.name = name;
      clip.length = 0.3f;
      AnimationClip::define(std::move(clip));
    }
    t.world().add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
    // Reloads need build indices: the level is scene 0, home is scene 2.
    BuildConfig build = t.world().build();
    // "Other" fills index 1 between the level and home, so a button that loaded the next index
    // instead of 0 or 2 would be noticed.
    build.scenes = {{"Level", "tests/game/flow/empty_scene.json"},
                    {"Other", "tests/game/flow/empty_scene.json"},
                    {"Home", "tests/game/flow/empty_scene.json"}};
    t.world().set_build_config(build);
    // A load is only queued until it is applied. Applying it here, before any object is made, puts
    // the whole fixture into scene 0 and keeps the switch out of the first frame.
    t.world().scenes().load(0);
    t.world().scenes().apply_pending();

    root = &t.world().create_object("Panel");
    root->set_active(false);  // fields first, then creation, as a scene file does
    // Creates a child of the still inactive root and files it under its name. The active flag is
    // the child's own, so even a child made active does not come alive until open() switches the
    // root on.
    auto make = [&](const std::string& name, bool active) -> Object& {
      Object& x = t.world().create_object(name, root);
      x.set_active(active);
      o[name] = &x;
      return x;
    };
    for (const char* name : {"LevelFailed", "LevelComplete", "Pause"}) make(name, false).add_component<PanelProbe>().world = this;
    make("Level1", false);
    make("Level2", false);
    // The two start points differ in position and heading, so a player placed at the wrong level's
    // start fails the comparison.
    make("Start1", true).transform().set_position({1, 0, 1});
    Object& start2 = make("Start2", true);
    start2.transform().set_position({-3, 0.05f, 2});
    start2.transform().set_euler_angles({0, 135, 0});
    make("Player", true);
    make("Flashlight", false);
    make("TorchOn", true);
    make("TorchOff", true);
    make("Objective", true);
    // The joystick, the touch image and the pause button start off and the camera's animator
    // starts on, the reverse of what controls_shown() wants. It can therefore turn true only if
    // the panel switches each of them.
    make("Joystick", false);
    touch_image = &make("TouchArea", true).add_component<Image>();
    touch_image->set_enabled(false);
    camera_animator = &make("Camera", true).add_component<AnimationController>();
    // Starts shown, unlike the other controls, so in Pro it is hidden only if the panel hides it.
    make("Torch", true);
    make("PauseButton", false);
    make("Question", false);
    // Only the first card starts active; the later ones have to be brought up by the intro itself.
    for (int i = 0; i < 4; ++i) cards.push_back(&make("Card" + std::to_string(i + 1), i == 0));
    torch_clips = &make("TorchModel", true).add_component<ClipPlayer>();
    // With no clip playing at the start, a clip found playing later can only come from a torch
    // button.
    torch_clips->play_on_start = false;
    torch_clips->clips = {"Up", "Down"};
    sound1 = &make("Sound1", true).add_component<AudioSource>();
    sound1->clip = "knock";
    sound2 = &make("Sound2", true).add_component<AudioSource>();
    sound2->clip = "thud";

    // Added while the root is inactive, so the fields below are all filled before the component is
    // created in open().
    panel = &root->add_component<GameManagerController>();
    panel->levels = {o["Level1"], o["Level2"]};
    panel->PlayerPosition = {o["Start1"], o["Start2"]};
    panel->Player = o["Player"];
    panel->LevelFailedPanel = o["LevelFailed"];
    panel->LevelComplatePanel = o["LevelComplete"];
    panel->PausePanel = o["Pause"];
    panel->anim = torch_clips;
    panel->flasshlight = o["Flashlight"];
    panel->torchOn = o["TorchOn"];
    panel->torchOff = o["TorchOff"];
    panel->Sound1 = sound1;
    panel->Sound2 = sound2;
    panel->hideObjective = o["Objective"];
    // The order of the cards is the order of the intro, and the tests use the same index for cards
    // and for the panel's i.
    for (Object* c : cards) panel->textFields.emplace_back(c);
    panel->joystic = o["Joystick"];
    panel->touchpad = o["TouchArea"];
    panel->camera = o["Camera"];
    panel->torch = o["Torch"];
    panel->pauseee = o["PauseButton"];
    panel->Question = o["Question"];
  }
  /// Creation now; the start step and the first frame after.
  void open() {
    root->set_active(true);
    // This frame already takes 1/64 s of game time. until() allows for it by subtracting the time
    // already gone from the target.
    t.frames(1, kFrame);
  }
  /// The video network ready (so the ad break shows a video) or not (an interstitial is asked for).
  void video_ready(bool ready) {
    // All three placements change together, so the result does not depend on which one the ad
    // break asks for.
    for (const char* p : {"defaultVideo", "rewardedVideo", "video"}) video->set_ready(p, ready);
  }
  Snapshot now() const {
    Snapshot s;
    s.time_scale = time_scale();
    // Any of three signs counts as an ad break: a video on screen, an interstitial still loading,
    // or a full-screen ad already up.
    s.ad_break = video->is_showing() || ads->is_loading(AdChannel::Interstitial) || ads->full_screen_ad();
    s.interstitial = ads->is_loading(AdChannel::Interstitial) || ads->full_screen_ad();
    auto known = [&](AdChannel c) { return ads->is_loading(c) || !ads->banners_on_screen(c).empty(); };
    s.banner = known(AdChannel::Banner);
    s.native = known(AdChannel::NativeBanner);
    // The click is read from whether the effects source is playing at this moment, so it has to be
    // sampled soon after the button. The null check covers a world without that source.
    s.click = effects && effects->is_playing();
    s.family = prefs().get_int("family", -1);
    return s;
  }
  // Reads the object's own flag, so a hidden parent makes no difference to the answer.
  bool shown(const char* name) const { return o.at(name)->active_self(); }
  // True only when all five parts are in place. A false result says merely that at least one is
  // missing, which is why the set-up test looks at the torch separately.
  bool controls_shown() const {
    return shown("Joystick") && touch_image->enabled() && shown("PauseButton") && shown("Torch") &&
           !camera_animator->enabled();
  }
  // Valid only for LevelFailed, LevelComplete and Pause, the three objects that carry a probe.
  PanelProbe& probe(const char* name) { return *o.at(name)->get_component<PanelProbe>(); }
  /// Runs frames until `seconds` of game time since the scene opened.
  void until(double seconds) { t.run_for(seconds - game_time(), kFrame); }

  // A power of two is exact in binary, so adding up many frames builds no rounding error near the
  // timed limits.
  static constexpr float kFrame = 1.0f / 64;
};

// Runs inside the call that shows the panel, so the snapshot catches the state halfway through a
// button's steps; calling now() afterwards gives the end state.
void PanelProbe::on_enable() { shown.push_back(world->now()); }
void PanelProbe::on_disable() { hidden.push_back(world->now()); }

}  // namespace

MORWICK_COMPONENT(PanelProbe);

TEST(GameManagerController, SetUpByDifficulty) {
  struct Case {
    const char* what;
    int mode;  // -1: never chosen
    bool level_shown, controls, question, first_card;
  };
  // Only mode 1 hides the level object, and only mode 2 holds the controls back and shows a card.
  // Mode 0 and an unstored mode must give the same result.
  for (const Case& c : {Case{"Easy", 1, false, true, false, false}, Case{"no mode chosen", 0, true, true, false, false},
                        Case{"never stored", -1, true, true, false, false}, Case{"Pro", 2, true, false, false, true}}) {
    SCOPED_TRACE(c.what);
    PanelWorld w(c.mode);
    w.ads->set_ready(AdChannel::Interstitial, false);
    // Both banners are put on screen before the panel opens, so finding them gone afterwards
    // proves that opening it removed them.
    admobByTarvel::instance->showBanner_Admob();
    admobByTarvel::instance->ShowNativeAds_Admob();
    w.ads->complete_loads(true);
    // Marked after the ad set-up, so only messages logged by opening the panel are searched.
    const size_t since = log_count();
    w.open();
    EXPECT_TRUE(logged_since(since, "2Yes YEs"));
    EXPECT_EQ(w.shown("Level2"), c.level_shown);
    EXPECT_FALSE(w.shown("Level1"));
    EXPECT_EQ(w.controls_shown(), c.controls);
    EXPECT_EQ(w.shown("Torch"), c.controls) << "Pro hides the torch buttons during the intro";
    EXPECT_EQ(w.shown("Question"), c.question);
    EXPECT_EQ(w.cards[0]->active_self(), c.first_card);
    // Whatever the mode: the player at the level's start point, facing its way.
    const Transform& player = w.o["Player"]->transform();
    EXPECT_NEAR(glm::length(player.position() - Vec3(-3, 0.05f, 2)), 0, 1e-5f);
    EXPECT_LT(angle_between(player.rotation(), quat_from_euler({0, 135, 0})), 1e-3f);
    EXPECT_FALSE(w.shown("TorchOff"));
    EXPECT_TRUE(w.shown("TorchOn"));
    EXPECT_TRUE(w.ads->banners_on_screen(AdChannel::Banner).empty());
    EXPECT_TRUE(w.ads->banners_on_screen(AdChannel::NativeBanner).empty());
    EXPECT_TRUE(w.music->is_playing());
    EXPECT_EQ(w.music->clip.name, "music_gameplay");
    EXPECT_FLOAT_EQ(w.music->volume, 0.035f) << "the music is kept low every frame";
    // Turned up by hand to show that the next frame pulls it down again, not just the first one.
    w.music->volume = 1;
    w.t.frames(1, PanelWorld::kFrame);
    EXPECT_FLOAT_EQ(w.music->volume, 0.035f);
  }
}

// Checks both sides of each card's limit. For the first card that is 3.08 s and about 3.117 s, for
// the fourth 12.38 s and about 12.464 s.
TEST(GameManagerController, ProIntroShowsEachCardForThreePointOneSeconds) {
  PanelWorld w(2);
  w.open();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    w.until(3.1 * k - 0.02);
    EXPECT_TRUE(w.cards[static_cast<size_t>(k - 1)]->active_self());
    EXPECT_FALSE(w.controls_shown());
    // Here i is the number of cards already finished: k - 1 while card k is up, and k once it has
    // gone.
    EXPECT_EQ(w.panel->i, k - 1);
    // Each wait begins in the frame the last one ended: up to a frame late per card.
    w.until(3.1 * k + k * PanelWorld::kFrame + 0.001);
    EXPECT_FALSE(w.cards[static_cast<size_t>(k - 1)]->active_self());
    if (k < 4) {
      EXPECT_TRUE(w.cards[static_cast<size_t>(k)]->active_self());
    }
    EXPECT_EQ(w.panel->i, k);
  }
  // 12.4 s: the last card goes and the controls come, the objective question with them.
  EXPECT_TRUE(w.controls_shown());
  EXPECT_TRUE(w.shown("Question"));
  for (Object* c : w.cards) EXPECT_FALSE(c->active_self());
  EXPECT_TRUE(w.shown("Level2")) << "Pro keeps the level object";
}

TEST(GameManagerController, ProIntroNearlyStopsWhilePaused) {
  PanelWorld w(2);
  w.open();
  w.until(2);
  w.panel->pause();
  // 400 frames of 1/64 s are 6.25 s unscaled, more than twice a card's time, but at a scale of
  // 1e-5 they add only 0.0000625 s of game time.
  w.t.frames(400, PanelWorld::kFrame);
  EXPECT_TRUE(w.cards[0]->active_self()) << "1e-5 is slow, not stopped, but far from 3.1 s";
  w.panel->pauseoff();
  // Counted in game time from the opening, so about 1.2 s more is enough: the 2 s before the pause
  // still count towards the card's 3.1 s.
  w.until(3.2);
  EXPECT_TRUE(w.cards[1]->active_self());
}

TEST(GameManagerController, Sound1AtNineSecondsAndSound2AtTwentyOneAndEveryTwentyTwoAfter) {
  PanelWorld w(1);
  w.open();
  std::vector<double> starts1, starts2;
  bool was1 = false, was2 = false;
  // Stopping at 66 s takes in the second sound's starts at 21, 43 and 65 s; the next would come at
  // 87 s.
  while (game_time() < 66) {
    w.t.frames(1, 1.0f / 16);
    // A start is counted only if the source plays now and did not a frame ago, so a sound lasting
    // several frames counts once.
    if (w.sound1->is_playing() && !was1) starts1.push_back(game_time());
    if (w.sound2->is_playing() && !was2) starts2.push_back(game_time());
    was1 = w.sound1->is_playing();
    was2 = w.sound2->is_playing();
  }
  ASSERT_EQ(starts1.size(), 1u);
  // The tolerance is just over one frame of 1/16 s (0.0625 s), the furthest a frame-based start
  // can lag.
  EXPECT_NEAR(starts1[0], 9, 0.07);
  ASSERT_EQ(starts2.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(starts2[k], 21 + 22 * static_cast<double>(k), 0.07);
}

TEST(GameManagerController, ResultPanelsShowAndAskForAds) {
  using Op = void (GameManagerController::*)();
  // Each result is tried with both networks in a fresh world, four runs in all, because the order
  // of steps must not depend on which ad is served.
  for (bool video : {true, false}) {
    for (const auto& [name, op] : {std::pair<const char*, Op>{"LevelFailed", &GameManagerController::levelFailed},
                                   std::pair<const char*, Op>{"LevelComplete", &GameManagerController::levelComplete}}) {
      SCOPED_TRACE(std::string(name) + (video ? ", video network ready" : ", interstitial"));
      PanelWorld w(1);
      w.open();
      w.video_ready(video);
      (w.panel->*op)();
      ASSERT_EQ(w.probe(name).shown.size(), 1u);
      // "at" is the state when the panel appeared and "after" the state once the call returned.
      // Comparing them shows which steps came before the panel and which after.
      const Snapshot at = w.probe(name).shown[0];
      const Snapshot after = w.now();
      EXPECT_EQ(w.video->is_showing(), video) << "the ad break's network";
      EXPECT_TRUE(after.ad_break && after.banner && after.native);
      EXPECT_EQ(after.family, -1) << "nothing stored";
      if (op == &GameManagerController::levelFailed) {
        // The panel first; then time nearly stops, a click, the ads.
        EXPECT_EQ(at.time_scale, 1);
        EXPECT_FALSE(at.ad_break || at.banner || at.native || at.click);
        EXPECT_FLOAT_EQ(after.time_scale, 1e-7f) << "not 0";
        EXPECT_TRUE(after.click);
      } else {
        // The ads first, the panel last; no click, and time runs on.
        EXPECT_TRUE(at.ad_break && at.banner && at.native);
        EXPECT_FALSE(after.click);
        EXPECT_EQ(after.time_scale, 1);
      }
    }
  }
}

TEST(GameManagerController, PauseAndResume) {
  PanelWorld w(1);
  w.open();
  w.video_ready(false);
  w.panel->pause();
  ASSERT_EQ(w.probe("Pause").shown.size(), 1u);
  const Snapshot at = w.probe("Pause").shown[0];
  EXPECT_TRUE(at.ad_break && at.banner && at.native && at.click) << "ads and the click before the panel";
  EXPECT_EQ(at.time_scale, 1) << "time slows after the panel shows";
  EXPECT_FLOAT_EQ(time_scale(), 1e-5f) << "not 0";
  // The requests made by pause() are completed so that a native banner is really on screen.
  // Without that, finding none after resuming would prove nothing.
  w.ads->complete_loads(true);
  ASSERT_FALSE(w.ads->banners_on_screen(AdChannel::NativeBanner).empty());

  w.panel->pauseoff();
  ASSERT_EQ(w.probe("Pause").hidden.size(), 1u);
  EXPECT_FLOAT_EQ(w.probe("Pause").hidden[0].time_scale, 1e-5f) << "the panel goes before time runs again";
  // The native banner is already gone when the panel hides, which fixes the order on resuming:
  // banner, panel, then time.
  EXPECT_FALSE(w.probe("Pause").hidden[0].native);
  EXPECT_EQ(time_scale(), 1);
  w.ads->deliver_events();
  // Resuming takes down the native banner only; the plain one asked for by pause() stays up.
  EXPECT_EQ(w.ads->banners_on_screen(AdChannel::Banner), std::vector<std::string>{"defaultBanner"});
  EXPECT_TRUE(w.ads->banners_on_screen(AdChannel::NativeBanner).empty());
}

TEST(GameManagerController, EveryWayOutReloadsOrLeavesAndForgetsTheFamily) {
  using Op = void (GameManagerController::*)();
  struct Case {
    const char* what;
    Op op;
    int scene;         // the build index loaded
    float time_scale;  // after the frame
    bool ad_break;     // else the interstitial, asked for directly
  };
  for (const Case& c : {Case{"Restart", &GameManagerController::Restart, 0, 1, true},
                        Case{"Restar2", &GameManagerController::Restar2, 0, 1, true},
                        Case{"watchVideoToContinue", &GameManagerController::watchVideoToContinue, 0, 1, true},
                        Case{"Replay", &GameManagerController::Replay, 0, 1, false},
                        Case{"Home", &GameManagerController::Home, 2, 1e-5f, true}}) {
    SCOPED_TRACE(c.what);
    PanelWorld w(1);
    w.open();
    w.video_ready(true);
    w.ads->set_ready(AdChannel::Interstitial, false);
    // Stored as something other than 0, so reading 0 afterwards proves that the button wrote it.
    prefs().set_int("family", 2);
    // Brings the time scale to 1e-5, the value that Home must leave and the other four must raise
    // to 1.
    w.panel->pause();  // from the pause panel
    // The pause showed a video of its own. It is ended and its result delivered here, so a video
    // showing later belongs to the button under test.
    w.video->skip();
    w.video->deliver_results();
    w.t.frames(1, PanelWorld::kFrame);
    // Opened by hand so that Replay has a panel to hide. The record is then cleared, so the one
    // entry expected below is Replay's.
    w.o["LevelComplete"]->set_active(true);
    w.probe("LevelComplete").hidden.clear();

    (w.panel->*c.op)();
    const Snapshot after = w.now();
    EXPECT_EQ(after.family, 0);
    EXPECT_TRUE(after.click);
    EXPECT_EQ(w.video->is_showing(), c.ad_break) << "the video network serves the ad break";
    EXPECT_EQ(after.interstitial, !c.ad_break);
    EXPECT_TRUE(w.t.world().scenes().load_pending()) << "the load takes effect after the frame";
    if (c.op == &GameManagerController::Replay) {
      // The complete panel goes after the banner, the interstitial and the click, before the
      // family is forgotten and time runs again.
      ASSERT_EQ(w.probe("LevelComplete").hidden.size(), 1u);
      const Snapshot at = w.probe("LevelComplete").hidden[0];
      EXPECT_TRUE(at.banner && at.interstitial && at.click);
      EXPECT_EQ(at.family, 2);
      EXPECT_FLOAT_EQ(at.time_scale, 1e-5f);
    }
    // This frame applies the queued load; until it has run, the active scene index is still the
    // old one.
    w.t.frames(1, PanelWorld::kFrame);
    EXPECT_EQ(w.t.world().scenes().active_index(), c.scene);
    EXPECT_FLOAT_EQ(time_scale(), c.time_scale) << "Home leaves the time scale as it was";
  }
}

TEST(GameManagerController, TorchButtonsRaiseAndLowerTheTorch) {
  PanelWorld w(1);
  w.open();
  // Rules out a click left over from opening the scene, so the one heard next comes from the
  // button.
  ASSERT_FALSE(w.now().click);
  w.panel->TorchOn();
  EXPECT_TRUE(w.now().click);
  EXPECT_TRUE(w.torch_clips->is_playing("Up"));
  EXPECT_TRUE(w.shown("Flashlight"));
  EXPECT_TRUE(w.shown("TorchOff"));
  EXPECT_FALSE(w.shown("TorchOn"));
  // 30 frames are about 0.47 s, longer than the 0.3 s clip, so "Up" has had time to finish before
  // the torch is lowered.
  w.t.frames(30, PanelWorld::kFrame);
  w.panel->TorchOff();
  EXPECT_TRUE(w.torch_clips->is_playing("Down"));
  // Back where they started: light off, off-button hidden, on-button shown.
  EXPECT_FALSE(w.shown("Flashlight"));
  EXPECT_FALSE(w.shown("TorchOff"));
  EXPECT_TRUE(w.shown("TorchOn"));

  w.panel->objectiveHide();
  EXPECT_FALSE(w.shown("Objective"));
  w.panel->objectiveShow();
  EXPECT_TRUE(w.shown("Objective"));
}

TEST(GameManagerController, ClickSoundFollowsTheSoundSwitch) {
  PanelWorld w(1);
  // A stored 1 is the value that silences the click here, whatever the key's name suggests. It is
  // set before the scene opens.
  w.set_switch("IsSoundOn", 1);
  w.open();
  w.panel->TorchOn();
  EXPECT_FALSE(w.now().click);
  EXPECT_TRUE(w.shown("Flashlight")) << "the button's other steps run";
}

TEST(GameManagerController, WithoutTheServicesThePanelStillRunsTheLevel) {
  PanelWorld w(0);
  // Climbs to the topmost parent so that the sound and ad services go together. They are destroyed
  // at once, not at the end of a frame, because the panel must find neither when it is created.
  Object* services = &w.sound->object();
  while (services->parent()) services = services->parent();
  w.t.world().destroy_immediate(*services);
  ASSERT_FALSE(SoundController::instance_);
  ASSERT_FALSE(admobByTarvel::instance);
  const size_t since = log_count();
  w.open();
  // The extra frames would expose a warning repeated every frame, as the count below must stay at
  // 1.
  w.t.frames(3, PanelWorld::kFrame);
  int warnings = 0;
  for (const auto& line : log_lines_since(since)) {
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
    if (line.level == LogLevel::Warning) ++warnings;
  }
  EXPECT_EQ(warnings, 1) << "one warning when the panel is created";
  EXPECT_TRUE(w.shown("Level2"));
  EXPECT_NEAR(glm::length(w.o["Player"]->transform().position() - Vec3(-3, 0.05f, 2)), 0, 1e-5f);
  // Pausing must still show the panel and slow time although its ad and click steps have nothing
  // to call.
  w.panel->pause();
  EXPECT_TRUE(w.shown("Pause"));
  EXPECT_FLOAT_EQ(time_scale(), 1e-5f);
}
