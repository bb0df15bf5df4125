// The splash screen on a two-scene build: the first-run defaults and their order, consent asked
// once, the 7 s pause and the load with its whole-percent label.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/memory_prefs.h"
#include "game/frontend/splash.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::ServicesWorld;

namespace {
/// The test world's store, with the order of int writes recorded.
class RecordingPrefs final : public Prefs {
 public:
  // Keeps a reference, so the inner store has to outlive this wrapper. Every call is passed on,
  // which leaves stored values and fallbacks as the inner store gives them.
  explicit RecordingPrefs(Prefs& inner) : inner_(inner) {}
  std::vector<std::string> int_writes;
  int32_t get_int(std::string_view key, int32_t fallback) const override { return inner_.get_int(key, fallback); }
  float get_float(std::string_view key, float fallback) const override { return inner_.get_float(key, fallback); }
  std::string get_text(std::string_view key, std::string_view fallback) const override {
    return inner_.get_text(key, fallback);
  }
  void set_int(std::string_view key, int32_t value) override {
    // Each write is appended, repeated keys included, so a comparison with the whole list catches
    // an extra, missing or reordered write. Float and text writes are not recorded.
    int_writes.emplace_back(key);
    inner_.set_int(key, value);
  }
  void set_float(std::string_view key, float value) override { inner_.set_float(key, value); }
  void set_text(std::string_view key, std::string_view value) override { inner_.set_text(key, value); }
  bool has_key(std::string_view key) const override { return inner_.has_key(key); }
  void delete_key(std::string_view key) override { inner_.delete_key(key); }
  void delete_all() override { inner_.delete_all(); }
  std::vector<std::string> keys() const override { return inner_.keys(); }
  bool save() override { return inner_.save(); }
  void commit() override { inner_.commit(); }

 private:
  Prefs& inner_;
};

struct SplashWorld : ServicesWorld {
  // The base class is built first, so t.prefs() is ready here. Once the constructor has installed
  // this store, writes through prefs() are recorded, while writes through t.prefs() go straight to
  // the inner store and leave no trace in the list.
  RecordingPrefs store{t.prefs()};
  Object* root = nullptr;
  Object* consent = nullptr;
  Object* loading = nullptr;
  Image* radial = nullptr;
  Text* label = nullptr;
  Splash* splash = nullptr;

  SplashWorld() {
    BuildConfig build = t.world().build();
    build.scenes = {{"First", "tests/game/flow/empty_scene.json"}, {"Next", "tests/game/flow/empty_scene.json"}};
    t.world().set_build_config(build);
    // Loaded and applied at once so that "First" is the active scene before a splash exists; the
    // tests tell a finished load by the name changing to "Next".
    t.world().scenes().load(0);
    t.world().scenes().apply_pending();
    t.world().set_prefs(&store);
  }
  /// Builds the splash screen; its creation runs at once, as a scene load would run it.
  void open() {
    root = &t.world().create_object("Splash");
    // Held inactive until the panel, the loading screen, the radial and the label are wired.
    // Creation runs on activation, so activating the root earlier would run it with those
    // references empty.
    root->set_active(false);
    consent = &t.world().create_object("Consent", root);
    consent->set_active(false);
    // Kept across loads, so the label still reads what it showed in the frame of the switch.
    loading = &t.world().create_object("Loading");
    loading->keep_across_loads();
    radial = &t.world().create_object("Radial", loading).add_component<Image>();
    label = &t.world().create_object("Label", loading).add_component<Text>();
    splash = &root->add_component<Splash>();
    splash->gdprPanel = consent;
    splash->loadingScreen = loading;
    splash->loadingRadial = radial;
    splash->loadingText = label;
    root->set_active(true);
  }
  std::string scene() { return t.world().scenes().active_name(); }
};
}  // namespace

TEST(Splash, FirstRunWritesTheDefaultsInOrderAndAsksForConsent) {
  SplashWorld w;
  // Written to the inner store, so it does not show up in int_writes. The later check for 100
  // proves that the defaults replace a Cash value that was already there.
  w.t.prefs().set_int("Cash", 5);  // an earlier start that was closed on the consent panel
  w.open();
  EXPECT_TRUE(device().keep_screen_awake());
  // The last key ends in a space, which is part of the key; without it both the order and the
  // value check would miss the entry.
  const std::vector<std::string> order = {"AmbientSound", "AmbientMusic", "IsPlayerNameSet", "LevelsOfStory_One",
                                          "LevelsOfStory_Two", "CurrentlySelectedPlayer", "Cash", "Gold",
                                          "IsTutorial "};
  EXPECT_EQ(w.store.int_writes, order);
  const std::pair<const char*, int> values[] = {{"AmbientSound", 3}, {"AmbientMusic", 3}, {"IsPlayerNameSet", 3},
                                               {"LevelsOfStory_One", 1}, {"LevelsOfStory_Two", 1},
                                               {"CurrentlySelectedPlayer", 0}, {"Cash", 100}, {"Gold", 100},
                                               {"IsTutorial ", 0}};
  for (const auto& [key, value] : values) EXPECT_EQ(prefs().get_int(key, -1), value) << key;
  EXPECT_TRUE(w.consent->active_self());
  EXPECT_FALSE(w.loading->active_self());
  EXPECT_FALSE(prefs().has_key("FirstRun")) << "not before the answer";
  // Ten seconds is longer than the 7 s pause, so a countdown that had started without an answer
  // would have loaded the next scene by now.
  w.t.run_for(10);
  EXPECT_EQ(w.scene(), "First") << "nothing loads while consent is unanswered";
}

TEST(Splash, EitherConsentButtonStoresItsAnswerAndStartsTheLoadingScreen) {
  struct Case {
    void (Splash::*button)();
    int gdpr;
  };
  // Each answer gets a fresh world, since the first one stores FirstRun and would keep the consent
  // panel from being shown again.
  for (const Case c : {Case{&Splash::SeeReleventAds, 0}, Case{&Splash::SeeLessReleventAds, 1}}) {
    SplashWorld w;
    w.open();
    w.t.frames(12);
    (w.splash->*c.button)();
    EXPECT_TRUE(w.effects->is_playing()) << "the click";
    EXPECT_EQ(prefs().get_int("GDPRValue", -1), c.gdpr);
    // Both buttons store the same 3 under IsGDPRSet and FirstRun; only GDPRValue tells the answers
    // apart.
    EXPECT_EQ(prefs().get_int("IsGDPRSet", -1), 3);
    EXPECT_EQ(prefs().get_int("FirstRun", -1), 3);
    EXPECT_FALSE(w.consent->active_self());
    EXPECT_TRUE(w.loading->active_self());
    // The screen is up but the load has not begun: the label stays empty through the pause, and "0
    // %" is the first text that it shows.
    EXPECT_EQ(w.label->text, "");
    EXPECT_EQ(w.radial->fill_amount(), 0);
  }
}

TEST(Splash, ReturningPlayerWaitsSevenSecondsThenLoadsTheNextSceneWithWholePercents) {
  SplashWorld w;
  prefs().set_int("FirstRun", 3);
  prefs().set_int("Cash", 42);
  // The two seeds above went through prefs() and were recorded, so the list is emptied to leave
  // only what the splash writes.
  w.store.int_writes.clear();
  w.open();
  // FirstRun is written again although it already holds 3, so one entry is expected, not an empty
  // list.
  EXPECT_EQ(w.store.int_writes, std::vector<std::string>{"FirstRun"}) << "no defaults, no consent";
  EXPECT_EQ(prefs().get_int("Cash", 0), 42);
  EXPECT_FALSE(w.consent->active_self());
  EXPECT_TRUE(w.loading->active_self());
  // Stops just short of the 7 s so that the label can be seen still empty; the loop then steps
  // frame by frame through the end of the pause and the load.
  w.t.run_for(6.9);
  EXPECT_EQ(w.label->text, "");
  std::vector<std::string> labels;
  std::vector<float> fills;
  // At most 120 more frames, so a load that never finishes ends in the scene check below instead
  // of hanging the test.
  for (int i = 0; i < 60 * 2 && w.scene() == "First"; ++i) {
    w.t.frames(1);
    // Records a label only when it changes, and its fill in the same frame, so the two lists line
    // up: "50 %" goes with 0.5. The label survives the scene switch, which is why "100 %" can
    // still be read in the frame that ends the loop.
    if (!w.label->text.empty() && (labels.empty() || labels.back() != w.label->text)) {
      labels.push_back(w.label->text);
      fills.push_back(w.radial->fill_amount());
    }
  }
  EXPECT_EQ(w.scene(), "Next");
  EXPECT_EQ(labels, (std::vector<std::string>{"0 %", "50 %", "100 %"}));
  EXPECT_EQ(fills, (std::vector<float>{0, 0.5f, 1}));
}
