// The installed services: found through the world, driven by its frames in real time, with
// the settings of the build file.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_bridge.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/local_ad_client.h"
#include "engine/platform/local_video_ad_client.h"
#include "engine/platform/platform_services.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Checks the platform services as a game uses them: installed into a world, reached through global
// accessors and advanced by the world's frames at 60 a second. The options built here replace the
// launcher with one that records each address, so the list passed in must outlive the services
// that hold it. Other tests read ad settings from a build configuration and compare the values
// used and the errors logged, taking the log count first so that earlier lines don't interfere.
PlatformOptions quiet_options(std::vector<std::string>* opened) {
  PlatformOptions o;
  o.launcher = [opened](const std::string& a) {
    opened->push_back(a);
    return true;
  };
  return o;
}
}  // namespace

TEST(PlatformServices, AdsLoadAndCloseInRealTimeWhileThePlayIsPaused) {
  TestWorld t;
  std::vector<std::string> opened;
  PlatformServices s = install_platform_services(t.world(), quiet_options(&opened));
  // Each accessor returns an interface, so the installed object is cast to that interface before
  // the addresses are compared.
  EXPECT_EQ(&ad_client(), static_cast<AdClient*>(&s.ads));
  EXPECT_EQ(&video_ad_client(), static_cast<VideoAdClient*>(&s.video_ads));
  EXPECT_EQ(&device(), static_cast<Device*>(&s.device));
  EXPECT_EQ(&platform_bridge(), static_cast<PlatformBridge*>(&s.bridge));

  std::vector<std::string> events;
  ad_client().subscribe(AdChannel::Interstitial, [&](const std::string& e, const std::string&) {
    events.push_back(e);
    // Showing from inside the load callback is what puts both events in one frame, and it also
    // starts the close button's delay at that frame.
    if (e == ad_events::kLoaded) ad_client().show_interstitial();
  });
  ad_client().initialize(AdProperties::defaults());
  ad_client().load_interstitial("");
  set_time_scale(0);  // a result panel freezes the game
  // The build file's settings: loads take 1.5 s, the close button shows after 3 s.
  t.frames(89);
  // 89 frames are about 1.48 s, just short of the 1.5 s load; the 90th completes it.
  EXPECT_TRUE(events.empty());
  t.frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"onAdLoaded", "onAdOpened"})) << "the same frame";
  t.frames(179);
  // 179 frames after opening are about 2.98 s, so the press is refused; one more frame reaches 3
  // s.
  EXPECT_FALSE(s.ads.press_close());
  t.frames(1);
  EXPECT_TRUE(s.ads.press_close());
  // The closing event arrives within press_close itself, with no further frame.
  EXPECT_EQ(events.back(), "onAdClosed");

  device().open_url("https://example.org");
  EXPECT_EQ(opened.size(), 1u) << "the injected launcher, never a browser";
}

TEST(PlatformServices, VideoPlacementsComeFromTheBuild) {
  TestWorld t;
  std::vector<std::string> opened;
  PlatformServices s = install_platform_services(t.world(), quiet_options(&opened));
  // The last entry, "video", comes from the video_placement setting: the test of bad settings
  // empties that setting and the entry drops out.
  EXPECT_EQ(s.video_ads.settings().placements, (std::vector<std::string>{"defaultVideo", "rewardedVideo", "video"}));
  video_ad_client().initialize(t.world().build().setting_text("video_ads.game_id"), true);
  t.frames(120);  // 2 s
  EXPECT_TRUE(video_ad_client().is_ready());
  EXPECT_TRUE(video_ad_client().is_ready("rewardedVideo"));
  EXPECT_TRUE(video_ad_client().test_mode());
}

TEST(PlatformServices, BadAdSettingsAreNamedAndReplaced) {
  TestWorld t;
  // A copy, so the bad values below don't reach the world's own configuration.
  BuildConfig build = t.world().build();
  build.settings["ads"]["fill_rate"] = 1.5;
  build.settings["ads"]["load_delay_seconds"] = "soon";
  build.settings["video_ads"]["video_placement"] = "";
  // Taken after the edits and just before both parsers run, so the lines counted are theirs.
  const size_t before = log_count();
  const AdSettings ads = AdSettings::from_build(build);
  const VideoAdSettings video = VideoAdSettings::from_build(build);
  EXPECT_FLOAT_EQ(ads.fill_rate, 1);
  EXPECT_FLOAT_EQ(ads.load_delay_seconds, 1.5f);
  EXPECT_FLOAT_EQ(ads.close_button_delay_seconds, 3) << "from the file";
  EXPECT_EQ(video.placements, (std::vector<std::string>{"defaultVideo", "rewardedVideo"}));
  std::vector<std::string> errors;
  // Lines of lower levels are left out, so an added notice would not upset the count of three.
  for (const auto& l : log_lines_since(before))
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 3u);
  // Errors come in the order the settings are read, not the order they were spoiled above: the
  // load delay is read before the fill rate, and the ad settings before the video settings.
  EXPECT_EQ(errors[0], build.file + ": settings.ads.load_delay_seconds: expected a number, found \"soon\"; using 1.5");
  EXPECT_EQ(errors[1], build.file + ": settings.ads.fill_rate: 1.5 is outside 0 to 1; using 1");
  EXPECT_NE(errors[2].find("settings.video_ads.video_placement: expected a non-empty text"), std::string::npos);
}

TEST(PlatformServices, SettingsOfTheWrongTypeAreNamedWithTheValueUsedInstead) {
  BuildConfig build;
  // The file name opens every message, so it has to be set even though nothing is read from disk.
  build.file = "build.json";
  build.settings = nlohmann::json::parse(R"({"video_ads": {"test_mode": "yes", "game_id": 1234567},
                                             "render": {"scale": true}, "store_url": "https://x"})");
  const size_t before = log_count();
  // With no fallback passed, a value of the wrong type gives false; the text "yes" is not taken as
  // true.
  EXPECT_FALSE(build.setting_bool("video_ads.test_mode"));
  // No conversion between types: the number 1234567 doesn't become text, nor does `true` become 1
  // for the scale below.
  EXPECT_EQ(build.setting_text("video_ads.game_id", "local"), "local");
  EXPECT_EQ(build.setting_number("render.scale", 1.0), 1.0);
  EXPECT_EQ(build.setting_text("store_url"), "https://x");
  EXPECT_EQ(build.setting_text("privacy_url", "none"), "none") << "a missing setting is no fault";
  std::vector<std::string> errors;
  // Every level is collected here, so even a warning about the missing privacy_url would make the
  // comparison fail.
  for (const auto& l : log_lines_since(before)) errors.push_back(std::string(log_level_name(l.level)) + ": " + l.text);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "error: build.json: settings.video_ads.test_mode: expected true or false, found \"yes\"; using false",
                        "error: build.json: settings.video_ads.game_id: expected a text, found 1234567; using \"local\"",
                        "error: build.json: settings.render.scale: expected a number, found true; using 1.0",
                    }));
}

TEST(PlatformServices, UnattendedRunsDismissAdsThemselves) {
  TestWorld t;
  std::vector<std::string> opened;
  PlatformOptions o = quiet_options(&opened);
  // Set before installation, because the options are moved into the services there.
  o.unattended = true;
  PlatformServices s = install_platform_services(t.world(), std::move(o));
  s.ads.initialize(AdProperties::defaults());
  s.ads.set_ready(AdChannel::Interstitial, true);
  s.ads.show_interstitial();
  // The 3 s close delay takes 180 frames; one more leaves room for the dismissal to be carried
  // out.
  t.frames(181);
  EXPECT_EQ(s.ads.full_screen_ad(), nullptr);
  // The client and the overlay layer are asked separately, since a panel left in the layer would
  // go on covering the game after the client had let go of its ad.
  EXPECT_FALSE(s.overlays.has_full_screen());

  std::vector<ShowResult> results;
  s.video_ads.initialize("g", false);
  s.video_ads.set_ready("video", true);
  s.video_ads.show("video", ShowOptions{[&](ShowResult r) { results.push_back(r); }, {}});
  t.frames(181);  // skipped as soon as the skip button shows, 3 s in
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));
}
