// The overlay model: buttons that show after their delay, pointer presses, lifetimes, drawing
// order, and unattended runs that press close buttons themselves.
#include <gtest/gtest.h>

#include "engine/platform/overlay_layer.h"
#include "tests/engine/platform/ad_fixture.h"

using namespace engine;
using testing_support::AdNetwork;
using testing_support::Events;

namespace {
// The button's handler keeps a reference to the counter, so the counter must live as long as the
// overlay can be pressed.
OverlayDef panel_with_button(int& presses) {
  OverlayDef s;
  s.kind = OverlayKind::FullScreenAd;
  s.full_screen = true;
  s.button_delay = 2;
  s.button_label = "Close";
  s.on_button = [&presses] { ++presses; };
  return s;
}
}  // namespace

TEST(OverlayLayer, ButtonWorksOnlyOnceItShows) {
  OverlayLayer layer({800, 600});
  int presses = 0;
  const OverlayId id = layer.show(panel_with_button(presses));
  const ScreenRect button = layer.button_rect(*layer.find(id));
  // One unit inside the button's top left corner, worked out from the layer's own rectangle so
  // that the test does not depend on the layout.
  const Vec2 on_button{button.x + 1, button.y + 1};
  layer.advance(1.5f);
  EXPECT_FALSE(layer.press_at(on_button));
  // The delay is 2 s and 1.5 s have passed, which leaves 0.5 s.
  EXPECT_FLOAT_EQ(layer.find(id)->button_wait(), 0.5f);
  layer.advance(0.5f);
  EXPECT_FALSE(layer.press_at({10, 500})) << "the panel swallows presses away from its button";
  EXPECT_TRUE(layer.press_at(on_button));
  EXPECT_EQ(presses, 1);
  // Pressing the button also removes its overlay; the handler itself does nothing but count.
  EXPECT_EQ(layer.find(id), nullptr);
  EXPECT_FALSE(layer.has_full_screen());
}

TEST(OverlayLayer, LifetimeEndsTheOverlay) {
  OverlayLayer layer;
  int expired = 0;
  OverlayDef s;
  s.lifetime = 1;
  s.on_expire = [&] { ++expired; };
  const OverlayId id = layer.show(std::move(s));
  layer.advance(0.99f);
  EXPECT_NE(layer.find(id), nullptr);
  // Brings the total to the lifetime of 1 s, and reaching it is enough to end the overlay.
  layer.advance(0.01f);
  EXPECT_EQ(layer.find(id), nullptr);
  EXPECT_EQ(expired, 1);
}

TEST(OverlayLayer, FullScreenPanelsCoverBannersAndNoticesCoverAll) {
  OverlayLayer layer;
  int presses = 0;
  OverlayDef notice, banner;
  notice.kind = OverlayKind::Notice;
  banner.kind = OverlayKind::Banner;
  // Shown from front to back, the reverse of the order expected below, so the result can only come
  // from the kinds and not from the order of the show calls. The list runs from the back to the
  // front.
  layer.show(notice);
  layer.show(panel_with_button(presses));
  layer.show(banner);
  std::vector<OverlayKind> order;
  for (const auto& o : layer.overlays()) order.push_back(o.def.kind);
  EXPECT_EQ(order, (std::vector<OverlayKind>{OverlayKind::Banner, OverlayKind::FullScreenAd, OverlayKind::Notice}));
}

TEST(OverlayLayer, UnattendedRunsCloseAdsWhenTheCloseButtonShows) {
  // The zero delay covers a button that is there from the first moment, with no later step at
  // which it appears.
  for (const float delay : {3.0f, 0.0f}) {
    SCOPED_TRACE(delay);
    engine::AdSettings settings = testing_support::quick_ad_settings();
    settings.close_button_delay_seconds = delay;
    AdNetwork n(settings);
    n.overlays.set_unattended(true);
    n.client.set_ready(AdChannel::Interstitial, true);
    n.client.show_interstitial();
    // With no delay there is no time before the button shows, and the step would be negative.
    if (delay > 0) {
      n.pass(delay - 0.1f);
      EXPECT_NE(n.client.full_screen_ad(), nullptr);
    }
    n.pass(0.1f);
    EXPECT_EQ(n.client.full_screen_ad(), nullptr) << "no ad holds a run up longer than its close delay";
    EXPECT_EQ(n.take(), (Events{"Interstitial:onAdOpened:", "Interstitial:onAdClosed:"}));
  }
}

TEST(OverlayLayer, UnattendedRunsPressAButtonShownBeforeTheyBecameUnattended) {
  OverlayLayer layer;
  int presses = 0;
  OverlayDef def = panel_with_button(presses);
  // The flag alone presses nothing; the layer must be unattended as well.
  def.press_when_unattended = true;
  layer.show(std::move(def));
  layer.advance(5);
  EXPECT_EQ(presses, 0) << "a player is there to press it";
  layer.set_unattended(true);
  // No time passes: the button has been showing for 3 s, and the update has to notice that by
  // itself, not just at the moment a delay runs out.
  layer.advance(0);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(layer.overlays().empty());
}

TEST(OverlayLayer, OverlaysOutliveTheirOwner) {
  OverlayLayer layer;
  {
    // The client lives in this inner block and is gone at its end, while the layer and the ad on
    // it remain.
    LocalAdClient client(layer, testing_support::quick_ad_settings(), 1);
    client.initialize(AdProperties::defaults());
    client.set_ready(AdChannel::Interstitial, true);
    client.show_interstitial();
  }
  // Goes past the 3 s close delay, so that the button can be pressed.
  layer.advance(5);
  const OverlayId id = layer.find_kind(OverlayKind::FullScreenAd)->id;
  EXPECT_TRUE(layer.press_button(id)) << "closing still works; the dead client is not called";
}
