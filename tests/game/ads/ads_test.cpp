// The ad wrapper and the video-ad handler on the drivable local networks, from the services
// prefab with the build's settings: creation, the ad break, the interstitial shown when its
// load completes, banners, the event log lines and the video results.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/checker.h"
#include "engine/platform/overlay_layer.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ad_break.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/ads/vexa_ads.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::logged_since;
using testing_support::ServicesWorld;

namespace {
// Every identifier is different, so a test can tell from the text alone which setting reached
// which ad.
const nlohmann::json kSettings = {
    {"ads",
     {{"banner_id", "unit-banner"},
      {"interstitial_id", "unit-inter"},
      {"rewarded_id", "unit-video"},
      {"native_banner_id", "unit-native"}}},
    {"video_ads", {{"game_id", "game-42"}, {"test_mode", true}}}};

/// The services with the settings above, after their first frame.
struct AdsWorld : ServicesWorld {
  // One frame runs before a test begins, so the components have started and the `instance`
  // pointers used below are set.
  AdsWorld() : ServicesWorld(kSettings) { t.frames(1); }
  admobByTarvel& wrapper() const { return *admobByTarvel::instance; }
  VexaAds& handler() const { return *VexaAds::instance; }
  /// Makes the video placements ready or not: default, rewarded, plain.
  void videos(bool default_ready, bool rewarded_ready, bool plain_ready) {
    // The default placement decides whether the ad break uses the video network at all; the other
    // two are the ones actually shown.
    video->set_ready("defaultVideo", default_ready);
    video->set_ready("rewardedVideo", rewarded_ready);
    video->set_ready("video", plain_ready);
  }
};
}  // namespace

TEST(admobByTarvel, CreationTakesTheClientAndTheBuildsIdentifiers) {
  // Taken before the world exists, because the awake line is logged while AdsWorld is being
  // constructed.
  const size_t since = log_count();
  AdsWorld w;
  EXPECT_TRUE(logged_since(since, "Awake is called!----------"));
  EXPECT_TRUE(w.ads->is_initialized());
  EXPECT_TRUE(w.ads->properties().values().empty()) << "the default property set";
  // Exactly one subscription a channel: a second would handle and log each event twice.
  for (AdChannel c : {AdChannel::Banner, AdChannel::Interstitial, AdChannel::RewardedVideo, AdChannel::NativeBanner})
    EXPECT_EQ(w.ads->subscriber_count(c), 1u) << ad_channel_label(c);
  admobByTarvel& a = w.wrapper();
  // The persistent scene outlives scene changes, which lets a load finish after the screen that
  // asked for it is gone.
  EXPECT_TRUE(a.object().scene().is_persistent());
  EXPECT_EQ(a.bannerID, "unit-banner");
  EXPECT_EQ(a.interstitialID, "unit-inter");
  EXPECT_EQ(a.videoID, "unit-video");
  EXPECT_EQ(a.nativeBannerID, "unit-native");

  VexaAds& v = w.handler();
  EXPECT_TRUE(v.object().scene().is_persistent());
  EXPECT_EQ(w.video->game_id(), "game-42");
  EXPECT_TRUE(w.video->test_mode());
  // The settings above hold no placement names, so these two do not come from them.
  EXPECT_EQ(v.RewardedPlacementId, "rewardedVideo");
  EXPECT_EQ(v.placementId, "video");

  // The back key is logged when it is released, and nothing else happens.
  w.input->queue_key(Key::Escape, true);
  // The press and the release each get their own mark and frame, so a line logged on the press
  // cannot pass for the release.
  size_t mark = log_count();
  w.t.frames(1);
  EXPECT_FALSE(logged_since(mark, "Escape-----------------"));
  w.input->queue_key(Key::Escape, false);
  mark = log_count();
  w.t.frames(1);
  EXPECT_TRUE(logged_since(mark, "Escape-----------------"));
}

TEST(AdBreak, TheVideoNetworkServesWhenItsDefaultPlacementIsReady) {
  // Read each row as a decision. A ready default placement commits the break to the video network,
  // which prefers the rewarded video to the plain one. If neither is ready the break ends there,
  // even with an interstitial loaded (third row). Only without the default placement is the
  // interstitial used: shown if loaded, otherwise requested.
  struct Case {
    const char* what;
    bool default_ready, rewarded_ready, plain_ready, interstitial_ready;
    const char* video_shown;  // placement on screen, "" for none
    bool interstitial_shown, interstitial_requested;
  };
  const Case cases[] = {
      {"rewarded video", true, true, true, false, "rewardedVideo", false, false},
      {"plain video", true, false, true, true, "video", false, false},
      {"neither named placement: nothing at all", true, false, false, true, "", false, false},
      {"loaded interstitial", false, true, true, true, "", true, false},
      {"interstitial asked for", false, true, true, false, "", false, true},
  };
  for (const Case& c : cases) {
    // A new world for each row, so no ad on screen or load under way carries over into the next.
    AdsWorld w;
    w.videos(c.default_ready, c.rewarded_ready, c.plain_ready);
    w.ads->set_ready(AdChannel::Interstitial, c.interstitial_ready);
    const size_t since = log_count();
    AdBreak();
    EXPECT_EQ(w.video->showing_placement(), c.video_shown) << c.what;
    EXPECT_EQ(w.ads->full_screen_ad() != nullptr, c.interstitial_shown) << c.what;
    EXPECT_EQ(w.ads->is_loading(AdChannel::Interstitial), c.interstitial_requested) << c.what;
    // The line follows the default placement, not what is shown: the third row logs it although no
    // video appears.
    EXPECT_EQ(logged_since(since, "Ads Shows RewardedVideo Vexa"), c.default_ready) << c.what;
  }
}

TEST(admobByTarvel, AnInterstitialAskedForIsShownWhenItsLoadCompletesAfterAScreenChange) {
  AdsWorld w;
  w.videos(false, false, false);
  AdBreak();
  ASSERT_TRUE(w.ads->is_loading(AdChannel::Interstitial));
  // The scene changes between the request and its completion, so the handler has to live outside
  // the scene that was active when the break was called.
  w.t.world().scenes().make_empty("Next");
  const size_t since = log_count();
  w.ads->complete_loads(true);
  EXPECT_TRUE(logged_since(since, "handler onAdmobEvent---onAdLoaded   unit-inter"));
  ASSERT_NE(w.ads->full_screen_ad(), nullptr) << "shown by the loaded-event handler";
  EXPECT_EQ(w.ads->full_screen_ad()->def.detail, "unit-inter");

  // A load alone ends in a shown interstitial too; a failed one is only logged.
  AdsWorld fresh;
  // Called directly, without AdBreak: the loaded event alone is enough to show the interstitial.
  fresh.wrapper().LoadIntersialAd_Admob();
  fresh.ads->complete_loads(false);
  EXPECT_EQ(fresh.ads->full_screen_ad(), nullptr);
  EXPECT_FALSE(fresh.ads->is_loading(AdChannel::Interstitial)) << "nothing retries it";
  // After a failure a new load starts only when asked for again.
  fresh.wrapper().LoadIntersialAd_Admob();
  fresh.ads->complete_loads(true);
  EXPECT_NE(fresh.ads->full_screen_ad(), nullptr);
}

TEST(admobByTarvel, BannersAndRewardedVideosLogEveryEventAndGrantNothing) {
  AdsWorld w;
  size_t since = log_count();
  // Both calls only start a load; the overlays are looked up after complete_loads. Banners are
  // found by name while the unit identifier is in `detail`, and their event lines carry the name,
  // unlike the interstitial's, which carry the unit.
  w.wrapper().showBanner_Admob();
  w.wrapper().ShowNativeAds_Admob();
  w.ads->complete_loads(true);
  const Overlay* banner = w.ads->banner_overlay(AdChannel::Banner, "defaultBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->def.anchor, ScreenAnchor::BottomLeft);
  EXPECT_EQ(banner->def.detail, "unit-banner");
  EXPECT_EQ(banner->def.margin, 0);
  const Overlay* native = w.ads->banner_overlay(AdChannel::NativeBanner, "defaultNativeBanner");
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->def.anchor, ScreenAnchor::TopLeft);
  EXPECT_EQ(native->def.size.width, 310);
  EXPECT_EQ(native->def.size.height, 200);
  EXPECT_EQ(native->def.detail, "unit-native");
  for (const char* line : {"handler onAdmobBannerEvent---onAdLoaded   defaultBanner",
                           "handler onAdmobBannerEvent---onAdOpened   defaultBanner",
                           "handler onAdmobNativeBannerEvent---onAdLoaded   defaultNativeBanner",
                           "handler onAdmobNativeBannerEvent---onAdOpened   defaultNativeBanner"})
    EXPECT_TRUE(logged_since(since, line)) << line;

  since = log_count();
  w.wrapper().RemoveBanner_Admob();
  w.wrapper().RemoveNativeAds_Admob();
  // No frame runs here, so the closed events are delivered by hand before the log is read.
  w.ads->deliver_events();
  EXPECT_TRUE(w.ads->banners_on_screen(AdChannel::Banner).empty());
  EXPECT_TRUE(w.ads->banners_on_screen(AdChannel::NativeBanner).empty());
  EXPECT_TRUE(logged_since(since, "handler onAdmobBannerEvent---onAdClosed   defaultBanner"));
  EXPECT_TRUE(logged_since(since, "handler onAdmobNativeBannerEvent---onAdClosed   defaultNativeBanner"));
  since = log_count();
  w.wrapper().RemoveBanner_Admob();  // nothing on screen: both names are still asked for
  EXPECT_TRUE(logged_since(since, "ads: no banner named 'defaultBanner' to remove"));
  EXPECT_TRUE(logged_since(since, "ads: no banner named 'mybanner' to remove"));

  since = log_count();
  // The first call finds no loaded video and starts a load; the second, after the load completes,
  // puts it on screen.
  w.wrapper().ShowRewardVideo_Admob();
  EXPECT_TRUE(logged_since(since, "Ads Shows RewardedVideo Admob"));
  w.ads->complete_loads(true);
  EXPECT_TRUE(logged_since(since, "handler onRewardedVideoEvent---onAdLoaded  rewarded: unit-video"));
  EXPECT_EQ(w.ads->full_screen_ad(), nullptr) << "only a loaded interstitial shows by itself";
  w.wrapper().ShowRewardVideo_Admob();
  ASSERT_NE(w.ads->full_screen_ad(), nullptr);
  // The close button works only after its delay, so the clock has to pass it before press_close
  // can succeed.
  w.t.run_for(w.ads->settings().close_button_delay_seconds);
  since = log_count();
  ASSERT_TRUE(w.ads->press_close());
  EXPECT_TRUE(logged_since(since, "handler onRewardedVideoEvent---onAdRewarded  rewarded: 1"));
  EXPECT_TRUE(prefs().keys().empty()) << "no coins, no unlocks";

  since = log_count();
  // This call leaves its log line, but no placement is on screen afterwards.
  w.wrapper().VexaAd_Intersitial();
  EXPECT_TRUE(logged_since(since, "Ads Shows Intersitial Vexa"));
  EXPECT_EQ(w.video->showing_placement(), "");
}

TEST(VexaAds, ResultHandlersOnlyLog) {
  using Request = void (VexaAds::*)();
  // Requests are held as member function pointers, so the five entry points run through the same
  // three endings, fifteen runs in all.
  struct Variant {
    const char* name;
    Request request;
    bool shop;  // logs only a finished video
  };
  const Variant variants[] = {{"ZombieDoor", &VexaAds::ShowRewardedAdForZombieDoor, false},
                              {"Bomb", &VexaAds::ShowRewardedAdForBomb, false},
                              {"Chest", &VexaAds::ShowRewardedAdForChest, false},
                              {"DialpadDoor", &VexaAds::ShowRewardedAdForDialpadDoor, false},
                              {"RewardedVideo", &VexaAds::RewardedVideo, true}};
  // The ways a video can end, with the line and level each must log. `shop_logs` says whether the
  // shop variant logs that ending too.
  struct End {
    bool (LocalVideoAdClient::*end)();
    const char* line;
    LogLevel level;
    bool shop_logs;
  };
  const End ends[] = {{&LocalVideoAdClient::fail, "The ad failed to be shown.", LogLevel::Error, false},
                      {&LocalVideoAdClient::skip, "The ad was skipped before reaching the end.", LogLevel::Info, false},
                      {&LocalVideoAdClient::finish, "The ad was successfully shown.", LogLevel::Info, true}};
  AdsWorld w;
  for (const Variant& v : variants) {
    for (const End& e : ends) {
      // Readiness is set again for every run. The default placement stays unready to show that
      // these requests, unlike the ad break, do not depend on it.
      w.videos(false, true, true);
      (w.handler().*v.request)();
      ASSERT_EQ(w.video->showing_placement(), "rewardedVideo") << v.name;
      const size_t since = log_count();
      ASSERT_TRUE((w.video->*e.end)());
      // Lines are counted, not just searched for, so a handler called twice fails as well.
      size_t lines = 0;
      for (const auto& line : log_lines_since(since)) {
        if (line.text != e.line) continue;
        ++lines;
        EXPECT_EQ(line.level, e.level) << e.line;
      }
      // The condition groups as (!v.shop || e.shop_logs) ? 1 : 0. A skipped Bomb video gives 1, a
      // skipped RewardedVideo gives 0, and a finished one gives 1 for both.
      EXPECT_EQ(lines, !v.shop || e.shop_logs ? 1u : 0u) << v.name << ": " << e.line;
    }
  }
  EXPECT_TRUE(prefs().keys().empty()) << "no result changes a saved value";

  // Not ready: nothing is shown, not even the plain video.
  w.videos(true, false, true);
  // The reward requests have no fallback; only RewardedVideo turns to the plain video, as the next
  // test shows.
  w.handler().ShowRewardedAdForChest();
  EXPECT_EQ(w.video->showing_placement(), "");
}

TEST(VexaAds, RewardedVideoFallsBackToThePlainVideoSilently) {
  AdsWorld w;
  // The rewarded placement is the one missing, which forces the fallback to the plain video.
  w.videos(true, false, true);
  w.handler().RewardedVideo();
  ASSERT_EQ(w.video->showing_placement(), "video");
  const size_t since = log_count();
  w.video->finish();
  EXPECT_FALSE(logged_since(since, "The ad was successfully shown.")) << "the plain video has no result handler";

  // With neither placement ready the fallback has nothing to show. The empty result also proves
  // that the finished video has left the screen.
  w.videos(true, false, false);
  w.handler().RewardedVideo();
  EXPECT_EQ(w.video->showing_placement(), "");
}

TEST(VexaAds, ASecondCopyInitialisesTheClientAgainThenRemovesItself) {
  AdsWorld w;
  VexaAds* first = &w.handler();
  w.t.world().scenes().make_empty("Later");
  // A Ref turns false once its object is destroyed, so it can be tested after the frame; a plain
  // reference would dangle by then.
  Ref<Object> copy = &w.t.world().create_object("AnotherVexaAds");
  copy->add_component<VexaAds>();
  // Marked after add_component, so the line must come from the copy's first frame and not from
  // adding it.
  const size_t since = log_count();
  w.t.frames(1);
  EXPECT_TRUE(logged_since(since, "video ads: initialised again for game 'game-42' in test mode (3 placements)"));
  EXPECT_FALSE(copy) << "removed at the end of the frame it started in";
  // The copy must not take over the instance before it goes, or the handler in use would be lost.
  EXPECT_EQ(VexaAds::instance.get(), first);
  EXPECT_TRUE(w.video->is_initialized());
}

TEST(admobByTarvel, CheckReportsASecondSceneHoldingIt) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  // Both files hold the same text, so the only thing wrong with the build is that the component
  // appears twice.
  const char* scene = R"({"objects": [{"name": "Ads", "components": [{"type": "admobByTarvel"}]}]})";
  std::ofstream(dir.path() / "scenes/a.json") << scene;
  std::ofstream(dir.path() / "scenes/b.json") << scene;
  std::vector<std::string> errors;
  auto build = parse_build_config(R"({"scenes": [{"name": "A", "file": "scenes/a.json"},
                                                  {"name": "B", "file": "scenes/b.json"}]})",
                                  "build.json", errors);
  // The message looks at `errors` first, because front() on an empty list is undefined.
  ASSERT_TRUE(build) << (errors.empty() ? "" : errors.front());
  const CheckReport report = check_build(dir.path().string(), *build);
  // One problem for the pair, not one for each scene. It names the scenes as the build file does,
  // A and B, not by their files.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].message, "admobByTarvel may be placed in only one scene of the build, but A, B hold one");
}
