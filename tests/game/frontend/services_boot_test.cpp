// Entering a scene directly creates the splash scene's services first, once; the splash scene
// brings its own.
#include <gtest/gtest.h>

#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/ads/vexa_ads.h"
#include "game/frontend/sound_controller.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// The defaulted comparison lets one EXPECT_EQ check all three services at once. Braced values fill
// the members in declaration order, here and in count(), so {1, 1, 1} reads sound, admob, vexa;
// reordering them would mix up the expectations.
struct Counts {
  size_t sound, admob, vexa;
  friend bool operator==(const Counts&, const Counts&) = default;
};
Counts count(const World& w) {
  return {w.find_objects_of_type<SoundController>(true).size(), w.find_objects_of_type<admobByTarvel>(true).size(),
          w.find_objects_of_type<VexaAds>(true).size()};
}
// Matches the whole text exactly, so a reworded log line gives 0 here and fails the test that
// expects 1.
size_t awakenings(size_t since) {
  size_t n = 0;
  for (const auto& line : log_lines_since(since)) n += line.text == "Awake is called!----------";
  return n;
}
}  // namespace

TEST(ServicesBoot, EnteringScenesDirectlyCreatesTheServicesOnce) {
  TestWorld t;
  install_platform_services(t.world());
  // Marked once, before the first entry, so the count at the end covers both scene entries; a
  // second initialisation on the way to the menu would make it 2.
  const size_t since = log_count();
  run_scene_entry_hooks(t.world(), "gamePlay", 2, "pro");
  t.world().scenes().load("gamePlay");
  // Applies the queued load without running a frame, so the checks up to the next frame see what
  // exists before anything has started.
  t.world().scenes().apply_pending();
  EXPECT_EQ(count(t.world()), (Counts{1, 1, 1}));
  EXPECT_TRUE(SoundController::instance_);
  EXPECT_TRUE(admobByTarvel::instance);
  EXPECT_TRUE(admobByTarvel::instance->object().scene().is_persistent());
  t.frames(1);
  EXPECT_TRUE(VexaAds::instance) << "registered when it starts";

  // A scenario enters another scene with the services already there.
  run_scene_entry_hooks(t.world(), "MainMenu", std::nullopt, "");
  t.world().scenes().load("MainMenu");
  t.frames(2);
  EXPECT_EQ(count(t.world()), (Counts{1, 1, 1}));
  EXPECT_EQ(awakenings(since), 1u) << "the ad client is initialised once";
}

TEST(ServicesBoot, TheSplashSceneBringsItsOwnServices) {
  TestWorld t;
  install_platform_services(t.world());
  run_scene_entry_hooks(t.world(), "Splash", std::nullopt, "");
  // The entry hook creates nothing for this scene, so the three services counted after the load
  // come from the scene itself.
  EXPECT_EQ(count(t.world()), (Counts{0, 0, 0}));
  t.world().scenes().load("Splash");
  t.frames(2);  // loaded at the end of the first, started in the second
  EXPECT_EQ(count(t.world()), (Counts{1, 1, 1}));
  EXPECT_TRUE(SoundController::instance_ && admobByTarvel::instance && VexaAds::instance);
}
