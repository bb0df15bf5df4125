// The local ad network: load answers, readiness, the events on each channel and their order,
// banners by instance name, and subscribers that die before an event.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/platform/ad_fixture.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::AdNetwork;
using testing_support::Events;
using testing_support::quick_ad_settings;

TEST(LocalAdClient, InterstitialGoesThroughLoadOpenAndClose) {
  AdNetwork n;
  // The string is the ad unit; it comes back as the message of the loaded, opened and closed
  // events below.
  n.client.load_interstitial("inter-1");
  EXPECT_TRUE(n.client.is_loading(AdChannel::Interstitial));
  // The quick settings answer a load after 1 s, so 0.9 s leaves it pending and the 0.1 s further
  // down completes it.
  n.pass(0.9f);
  EXPECT_FALSE(n.client.is_interstitial_ready()) << "a load takes its whole delay";
  EXPECT_TRUE(n.take().empty());
  n.pass(0.1f);
  EXPECT_TRUE(n.client.is_interstitial_ready());
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdLoaded:inter-1"}));

  n.client.show_interstitial();
  EXPECT_FALSE(n.client.is_interstitial_ready()) << "showing uses the loaded ad up";
  ASSERT_NE(n.client.full_screen_ad(), nullptr);
  EXPECT_TRUE(n.take().empty()) << "events come with the next update, not inside show";
  // A pass of zero seconds lets no time go by; it just runs the update that delivers the waiting
  // event.
  n.pass(0);
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdOpened:inter-1"}));

  // The close delay is 3 s, counted from the show: 2.9 s is too early, and the next 0.1 s reaches
  // it.
  n.pass(2.9f);
  EXPECT_FALSE(n.client.press_close()) << "the close button shows only after its delay";
  EXPECT_NE(n.client.full_screen_ad(), nullptr);
  n.pass(0.1f);
  EXPECT_TRUE(n.client.press_close());
  EXPECT_EQ(n.client.full_screen_ad(), nullptr);
  // No pass lies between press_close and take, so the closed event is delivered by the press
  // itself, unlike the opened event above.
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdClosed:inter-1"}));
  EXPECT_FALSE(n.client.press_close()) << "nothing left to close";
}

TEST(LocalAdClient, RepeatedLoadsAreAnsweredOnce) {
  AdNetwork n;
  n.client.load_interstitial("a");
  n.pass(0.5f);
  n.client.load_interstitial("a");  // the game's "load, then show or load" while one is under way
  // This is 1 s after the first request. Had the second one restarted the delay, the answer would
  // come at 1.5 s and the journal would still be empty here.
  n.pass(0.5f);
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdLoaded:a"})) << "the second request does not restart the first";
  // Waits far beyond one more load delay, so that a late second answer would show up.
  n.pass(5);
  EXPECT_TRUE(n.take().empty());
  n.client.load_interstitial("a");
  // No time passes, yet the loaded event arrives: the ad from the first load was never shown, so
  // the client still holds it and needs no new delay.
  n.pass(0);
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdLoaded:a"})) << "an ad already loaded answers at once";
}

TEST(LocalAdClient, EmptyLoadsFailAndShowingNothingFails) {
  // A fill rate of 0 makes the load end without an ad, whatever the seed draws.
  AdNetwork n(quick_ad_settings(0));
  n.client.load_rewarded_video("vid");
  // The failed load is announced here, but the journal is read only after the show below, so the
  // one take checks both failures and their order.
  n.pass(1);
  EXPECT_FALSE(n.client.is_rewarded_video_ready());
  EXPECT_FALSE(n.client.is_loading(AdChannel::RewardedVideo)) << "a failed load is not retried by itself";
  n.client.show_rewarded_video();
  n.pass(0);
  EXPECT_EQ(n.take(), (Events{"RewardedVideo:onAdFailedToLoad:no fill for 'vid'",
                              "RewardedVideo:onAdFailedToShow:no ad loaded"}));
  EXPECT_EQ(n.client.full_screen_ad(), nullptr);
}

TEST(LocalAdClient, OneFullScreenAdAtATime) {
  AdNetwork n;
  // set_ready puts an ad in place without a load, so no loaded event is expected and there is no
  // unit name. That is why the opened event below ends in an empty message.
  n.client.set_ready(AdChannel::Interstitial, true);
  n.client.set_ready(AdChannel::RewardedVideo, true);
  n.client.show_interstitial();
  // The interstitial already counts as on screen, although its opened event has not been delivered
  // yet.
  n.client.show_rewarded_video();
  n.pass(0);
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdOpened:", "RewardedVideo:onAdFailedToShow:another ad is on screen"}));
  EXPECT_TRUE(n.client.is_rewarded_video_ready()) << "a refused show keeps its ad";
}

TEST(LocalAdClient, RewardedVideoRewardsWhenClosed) {
  AdNetwork n;
  n.client.load_rewarded_video("rv");
  // Answers the pending load as filled without letting its delay pass, which keeps the timing
  // below down to the close delay alone.
  n.client.complete_loads(true);
  n.client.show_rewarded_video();
  // One pass does two things: it delivers the opened event and uses up the 3 s until the close
  // button shows.
  n.pass(3);
  ASSERT_TRUE(n.client.press_close());
  // The reward comes before the closed event, so a handler that goes on with the game on close
  // already knows of it. Its message is \"1\", not the unit name.
  EXPECT_EQ(n.take(), (Events{"RewardedVideo:onAdLoaded:rv", "RewardedVideo:onAdOpened:rv",
                              "RewardedVideo:onAdRewarded:1", "RewardedVideo:onAdClosed:rv"}));
}

TEST(LocalAdClient, FillRateDrawsAreSeeded) {
  // Each call builds a new network, so its draws start from the seed again and nothing carries
  // over from the call before.
  auto fills = [](uint64_t seed) {
    AdNetwork n(quick_ad_settings(0.5f), seed);
    std::string pattern;
    for (int i = 0; i < 60; ++i) {
      n.client.load_interstitial("x");
      // One second is the whole load delay, so each round ends with its load answered, filled or
      // not.
      n.pass(1);
      pattern += n.client.is_interstitial_ready() ? '1' : '0';
      // Takes a filled ad away again. If it stayed, the next load would be answered at once from
      // the held ad, without a draw of its own, and the pattern would no longer show 60 separate
      // draws.
      n.client.set_ready(AdChannel::Interstitial, false);
    }
    return pattern;
  };
  const std::string a = fills(3);
  EXPECT_EQ(a, fills(3)) << "the same seed fills the same loads";
  const auto filled = std::count(a.begin(), a.end(), '1');
  // Sixty draws at a rate of 0.5 average 30 fills. The two limits accept 16 to 44, wide enough for
  // chance but not for a rate that is ignored, which would give 0 or 60.
  EXPECT_GT(filled, 15);
  EXPECT_LT(filled, 45);
}

TEST(LocalAdClient, BannersAreKeptByInstanceName) {
  AdNetwork n;
  // The first argument is the ad unit and the last the instance name. Events, lookups and removals
  // below go by the instance name, and \"b-unit\" appears in none of them.
  n.client.show_banner("b-unit", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "defaultBanner");
  n.client.show_native_banner("n-unit", {310, 200}, AdPosition::TopLeft, 0, "defaultNativeBanner");
  n.pass(0.5f);
  // Repeats the request halfway through the load. At 1 s the journal must still hold a single
  // loaded and opened pair for this banner.
  n.client.show_banner("b-unit", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "defaultBanner");
  n.pass(0.5f);
  // Unlike the full screen ads, a banner opens by itself as soon as it has loaded, so its two
  // events come together. The channels follow in the order in which they were asked for.
  EXPECT_EQ(n.take(), (Events{"Banner:onAdLoaded:defaultBanner", "Banner:onAdOpened:defaultBanner",
                              "NativeBanner:onAdLoaded:defaultNativeBanner",
                              "NativeBanner:onAdOpened:defaultNativeBanner"}));
  n.client.show_banner("b-unit", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "defaultBanner");
  n.pass(1);
  EXPECT_TRUE(n.take().empty()) << "showing a banner that is on screen adds nothing";
  EXPECT_EQ(n.client.banners_on_screen(AdChannel::Banner), (std::vector<std::string>{"defaultBanner"}));
  EXPECT_EQ(n.overlays.count(OverlayKind::Banner), 1u);

  // A strip along the bottom of a 1280 x 720 screen, and the native panel in the top left.
  const Overlay* strip = n.client.banner_overlay(AdChannel::Banner, "defaultBanner");
  const Overlay* native = n.client.banner_overlay(AdChannel::NativeBanner, "defaultNativeBanner");
  ASSERT_TRUE(strip && native);
  // The rectangles read x, y, width, height. The smart banner takes the full width of 1280, and
  // with a height of 50 its top edge lies at 720 - 50 = 670.
  EXPECT_EQ(n.overlays.rect_of(*strip), (ScreenRect{0, 670, 1280, 50}));
  EXPECT_EQ(n.overlays.rect_of(*native), (ScreenRect{0, 0, 310, 200}));

  // Of the three removals only this one matches a banner on its own channel, so one closed event
  // follows and the native panel stays.
  n.client.remove_banner("defaultBanner");
  n.client.remove_banner("mybanner");  // never shown: nothing happens
  n.client.remove_native_banner("defaultBanner");  // names belong to their channel
  n.pass(0);
  EXPECT_EQ(n.take(), (Events{"Banner:onAdClosed:defaultBanner"}));
  EXPECT_TRUE(n.client.banners_on_screen(AdChannel::Banner).empty());
  EXPECT_EQ(n.client.banners_on_screen(AdChannel::NativeBanner), (std::vector<std::string>{"defaultNativeBanner"}));
}

TEST(LocalAdClient, BannerRemovedWhileLoadingNeverShows) {
  AdNetwork n;
  n.client.show_banner("b", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "defaultBanner");
  n.pass(0.5f);
  n.client.remove_banner("defaultBanner");
  // By now 2.5 s have passed since the request, well beyond the load delay. The journal must stay
  // empty: a banner that never opened is not announced as loaded, nor as closed.
  n.pass(2);
  EXPECT_TRUE(n.take().empty());
  EXPECT_EQ(n.overlays.count(OverlayKind::Banner), 0u);
}

TEST(LocalAdClient, ShownBannerMovesToItsNewPlace) {
  AdNetwork n;
  n.client.show_banner("b", {320, 50}, AdPosition::BottomLeft, 0, "defaultBanner");
  n.client.complete_loads(true);
  // Same instance name, new place: the banner on screen moves instead of a second one being added.
  // The right edge gives x = 1280 - 320 = 960, and the offset of 10 moves it down from the top
  // edge. No pass is needed before the new rectangle can be read.
  n.client.show_banner("b", {320, 50}, AdPosition::TopRight, 10, "defaultBanner");
  const Overlay* strip = n.client.banner_overlay(AdChannel::Banner, "defaultBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(n.overlays.rect_of(*strip), (ScreenRect{960, 10, 320, 50}));
}

TEST(LocalAdClient, NothingLoadsBeforeInitialisation) {
  OverlayLayer overlays;
  // Builds the client directly, because the constructor of AdNetwork would initialise it.
  LocalAdClient client(overlays, quick_ad_settings(), 1);
  Events seen;
  // Keeps the event name and drops the message, so the test does not depend on the wording of the
  // failure.
  client.subscribe(AdChannel::Interstitial, [&](const std::string& e, const std::string&) { seen.push_back(e); });
  client.load_interstitial("x");
  client.advance(5);
  EXPECT_FALSE(client.is_interstitial_ready());
  EXPECT_EQ(seen, (Events{"onAdFailedToLoad"}));
}

TEST(LocalAdClient, HandlerMayCallBackIntoTheClient) {
  // The game's wrapper shows the interstitial from inside its loaded handler.
  AdNetwork n;
  // This is the second subscriber on the channel. The fixture's journal subscribed first and so
  // records the loaded event before the show is made.
  n.client.subscribe(AdChannel::Interstitial, [&](const std::string& e, const std::string&) {
    if (e == ad_events::kLoaded) n.client.show_interstitial();
  });
  n.client.load_interstitial("i");
  // The only pass in this test: the show happens during its delivery, and the opened event still
  // has to come out of the same call.
  n.pass(1);
  EXPECT_NE(n.client.full_screen_ad(), nullptr);
  EXPECT_EQ(n.take(), (Events{"Interstitial:onAdLoaded:i", "Interstitial:onAdOpened:i"}))
      << "the opened event of a show made by a handler comes in the same delivery";
}

TEST(LocalAdClient, DestroyedSubscriberIsSkipped) {
  testing_support::TestWorld t;
  struct Listener : Component {};
  Object& o = t.world().create_object("listener");
  Listener& listener = o.add_component<Listener>();
  AdNetwork n;
  int calls = 0;
  // The handle ties the subscription to the listener component, so that it ends with the object
  // and nobody has to unsubscribe. The count of 2 includes the fixture's own journal.
  n.client.subscribe(AdChannel::Banner, [&](const std::string&, const std::string&) { ++calls; }, listener.handle());
  EXPECT_EQ(n.client.subscriber_count(AdChannel::Banner), 2u);
  n.client.show_banner("b", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "one");
  n.client.complete_loads(true);
  EXPECT_EQ(calls, 2) << "loaded and opened";
  // Destroys the component's object at once, not at the end of a frame, so that the count below
  // can already leave the dead subscriber out.
  t.world().destroy_immediate(o);
  EXPECT_EQ(n.client.subscriber_count(AdChannel::Banner), 1u);
  n.client.remove_banner("one");
  n.pass(0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(n.take().back(), "Banner:onAdClosed:one") << "the other subscribers still hear it";
}

TEST(LocalAdClient, UnsubscribingDuringDeliveryStopsAtOnce) {
  AdNetwork n;
  // Declared ahead of both handlers because the first one captures it by reference. It gets its
  // value from the second subscribe, before an event can arrive.
  AdSubscription second;
  int second_calls = 0;
  // Subscribed first and therefore called first: during the loaded event it takes out the
  // subscriber whose turn would come next. With the two the other way round, the second would
  // already have been called.
  n.client.subscribe(AdChannel::Interstitial, [&](const std::string&, const std::string&) { n.client.unsubscribe(second); });
  second = n.client.subscribe(AdChannel::Interstitial, [&](const std::string&, const std::string&) { ++second_calls; });
  n.client.load_interstitial("i");
  n.client.complete_loads(true);
  EXPECT_EQ(second_calls, 0);
}
