// The local video-ad network: placements and their readiness, the three show results, and the
// initialisation settings passed through.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/platform/local_video_ad_client.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {
// Drives the video client by hand, without a world's frames, using short round times: loads take 1
// s, the skip button shows after 2 s and a video lasts 5 s. VideoNetwork joins the client to its
// overlay layer and moves both clocks by the same step. Tests make placements ready by waiting, by
// set_ready or by complete_loads, then show one and compare the results its callback recorded. A
// fill rate of 0 makes loads come back empty.
VideoAdSettings quick_video_settings(float fill_rate = 1) {
  VideoAdSettings s;
  s.load_delay_seconds = 1;
  s.fill_rate = fill_rate;
  s.skip_button_delay_seconds = 2;
  s.video_seconds = 5;
  s.placements = {"defaultVideo", "rewardedVideo", "video"};
  return s;
}

// The layer is declared before the client because the client is constructed with it, and so it is
// also destroyed after it. Callbacks made by show() keep this object's address, so it must not
// move while a video is pending.
struct VideoNetwork {
  explicit VideoNetwork(VideoAdSettings s = quick_video_settings()) : client(overlays, std::move(s), 11) {}
  // The layer advances first, so the client's step sees the panel's state for the same moment. A
  // step of 0 passes no time but still lets the client act on a button press.
  void pass(float seconds) {
    overlays.advance(seconds);
    client.advance(seconds);
  }
  /// Shows `placement` with a callback that records the result.
  void show(const char* placement) {
    client.show(placement, ShowOptions{[this](ShowResult r) { results.push_back(r); }, {}});
  }
  OverlayLayer overlays;
  LocalVideoAdClient client;
  std::vector<ShowResult> results;
};
}  // namespace

TEST(LocalVideoAdClient, InitialisingLoadsEveryPlacement) {
  VideoNetwork n;
  EXPECT_FALSE(n.client.is_ready());
  // Five times the load delay, so a load wrongly started at construction would have finished by
  // now.
  n.pass(5);
  EXPECT_FALSE(n.client.is_ready("video")) << "nothing loads before initialisation";
  n.client.initialize("1234567", true);
  EXPECT_TRUE(n.client.test_mode());
  EXPECT_EQ(n.client.game_id(), "1234567");
  n.pass(0.5f);
  EXPECT_TRUE(n.client.is_loading("rewardedVideo"));
  n.pass(0.5f);
  EXPECT_TRUE(n.client.is_ready());
  EXPECT_TRUE(n.client.is_ready("rewardedVideo"));
  EXPECT_TRUE(n.client.is_ready("video"));
  n.show("video");
  ASSERT_NE(n.client.video_panel(), nullptr);
  EXPECT_EQ(n.client.video_panel()->def.title, "Video ad (test)") << "test mode shows on the panel";
}

TEST(LocalVideoAdClient, DefaultPlacementHasItsOwnReadiness) {
  VideoNetwork n;
  n.client.initialize("g", false);
  // No time has passed since initialisation, so the other two placements are still loading;
  // is_ready() without a name answers for defaultVideo alone.
  n.client.set_ready("defaultVideo", true);
  EXPECT_TRUE(n.client.is_ready());
  EXPECT_FALSE(n.client.is_ready("rewardedVideo"));
  EXPECT_FALSE(n.client.is_ready("video"));
}

TEST(LocalVideoAdClient, EachEndingReportsItsResult) {
  struct Case {
    const char* name;
    // A pointer to member function lets one loop body run all three endings.
    bool (LocalVideoAdClient::*end)();
    ShowResult expected;
  };
  for (const Case& c : {Case{"skip", &LocalVideoAdClient::skip, ShowResult::Skipped},
                        Case{"finish", &LocalVideoAdClient::finish, ShowResult::Finished},
                        Case{"fail", &LocalVideoAdClient::fail, ShowResult::Failed}}) {
    // A new network for each case, so `results` can hold only the ending under test.
    VideoNetwork n;
    n.client.initialize("g", false);
    n.client.set_ready("rewardedVideo", true);
    n.show("rewardedVideo");
    // Half a second is well before the 2 s skip button: skip() called on the client directly
    // doesn't wait for that delay, unlike a press on the panel.
    n.pass(0.5f);
    EXPECT_TRUE(n.results.empty()) << c.name;
    EXPECT_TRUE((n.client.*c.end)()) << c.name;
    // No pass() comes between, so the result must be reported during the call that ends the video.
    EXPECT_EQ(n.results, (std::vector<ShowResult>{c.expected})) << c.name;
    EXPECT_FALSE(n.client.is_showing()) << c.name;
    EXPECT_FALSE((n.client.*c.end)()) << c.name << ": nothing left to end";
  }
}

TEST(LocalVideoAdClient, PlayerSkipsAfterTheDelayOrWatchesToTheEnd) {
  VideoNetwork n;
  n.client.initialize("g", false);
  n.client.complete_loads(true);
  n.show("video");
  // Read while the video shows, as the id is needed for presses after further steps.
  const OverlayId panel = n.client.video_panel()->id;
  n.pass(1.9f);
  EXPECT_FALSE(n.overlays.press_button(panel)) << "no skip button yet";
  n.pass(0.1f);
  EXPECT_TRUE(n.overlays.press_button(panel));
  // The press lands in the overlay layer; this step of no length lets the client turn it into a
  // result.
  n.pass(0);
  EXPECT_EQ(n.results, (std::vector<ShowResult>{ShowResult::Skipped}));

  n.client.complete_loads(true);  // the shown placement loads its next video
  n.show("video");
  // Left unskipped although the button shows from 2 s on; 4.9 s is still playing and the next 0.1
  // s reaches the full 5 s.
  n.pass(4.9f);
  EXPECT_TRUE(n.client.is_showing());
  n.pass(0.1f);
  EXPECT_FALSE(n.client.is_showing());
  EXPECT_EQ(n.results.back(), ShowResult::Finished);
}

TEST(LocalVideoAdClient, UnattendedRunsSkipAVideoWhoseSkipButtonHasNoDelay) {
  VideoAdSettings settings = quick_video_settings();
  settings.skip_button_delay_seconds = 0;
  VideoNetwork n(settings);
  n.overlays.set_unattended(true);
  n.client.initialize("g", false);
  n.client.complete_loads(true);
  n.show("video");
  // A single frame is far below the 5 s length, so a video gone after it can only have been
  // skipped.
  n.pass(1.0f / 60);
  EXPECT_FALSE(n.client.is_showing()) << "skipped on the first frame, not played to its end";
  EXPECT_EQ(n.results, (std::vector<ShowResult>{ShowResult::Skipped}));
}

TEST(LocalVideoAdClient, ShowsThatCannotStartFail) {
  VideoNetwork n;
  n.show("video");  // before initialisation
  n.client.initialize("g", false);
  n.show("video");  // not loaded yet
  n.show("nosuchplacement");
  n.client.set_ready("video", true);
  n.client.set_ready("rewardedVideo", true);
  n.show("video");
  n.show("rewardedVideo");  // one video at a time
  n.pass(0);
  // One failure for each refused show: before initialisation, not loaded, unknown placement, and
  // another video already showing. The video that did start has reported nothing yet.
  EXPECT_EQ(n.results, (std::vector<ShowResult>(4, ShowResult::Failed)));
  EXPECT_EQ(n.client.showing_placement(), "video");
  EXPECT_TRUE(n.client.is_ready("rewardedVideo")) << "a refused show keeps its video";
  n.client.show("rewardedVideo");  // without options: refused quietly, nobody to tell
  n.pass(0);
  EXPECT_EQ(n.results.size(), 4u);
}

TEST(LocalVideoAdClient, EmptyLoadsTryAgain) {
  VideoNetwork n(quick_video_settings(0));
  n.client.initialize("g", false);
  // The first load ends empty at exactly 1 s, and the next is already under way in the same step.
  n.pass(1);
  EXPECT_FALSE(n.client.is_ready("video"));
  EXPECT_TRUE(n.client.is_loading("video"));
}

TEST(LocalVideoAdClient, ResultOfADestroyedOwnerIsDropped) {
  testing_support::TestWorld t;
  struct Owner : Component {};
  Object& o = t.world().create_object("owner");
  VideoNetwork n;
  n.client.initialize("g", false);
  n.client.set_ready("video", true);
  int calls = 0;
  // The handle ties the callback to the component; once its object is destroyed, the result has no
  // one to go to.
  n.client.show("video", ShowOptions{[&](ShowResult) { ++calls; }, o.add_component<Owner>().handle()});
  t.world().destroy_immediate(o);
  // Ending a video reports its result at once, so a callback that was not dropped would already
  // have been counted.
  n.client.finish();
  EXPECT_EQ(calls, 0);
}

TEST(LocalVideoAdClient, UnknownPlacementIsLoggedOnce) {
  VideoNetwork n;
  n.client.initialize("g", false);
  // Counted after initialisation, so only lines from the two queries are compared.
  const size_t before = log_count();
  EXPECT_FALSE(n.client.is_ready("rewarded"));
  EXPECT_FALSE(n.client.is_ready("rewarded"));
  const auto lines = log_lines_since(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("no placement 'rewarded'"), std::string::npos);
}
