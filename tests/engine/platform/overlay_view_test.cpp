// The overlays drawn with the UI: where the panels sit, that a full-screen ad covers the game,
// and that its close button is clicked like any other button once it shows.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/local_ad_client.h"
#include "engine/platform/overlay_view.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {
// Tests ads as the player meets them on screen. DrawnAds puts a UI system and the platform
// services into one test world and records the events of the interstitial channel. Each test shows
// ads through the client, runs frames so that the overlays become UI objects, then finds those
// objects by path and clicks or measures them. The event callback holds the fixture's own address,
// so a DrawnAds must stay where it was built.
struct DrawnAds {
  testing_support::TestWorld t;
  UiSystem& ui;
  PlatformServices s;
  std::vector<std::string> events;

  // Members initialise in declaration order, so the world exists before the UI system is added to
  // it, and the UI system before the services are installed. The launcher given here accepts every
  // address and opens nothing.
  DrawnAds()
      : ui(add_ui(t.world())),
        s(install_platform_services(t.world(), PlatformOptions{false, {}, [](const std::string&) { return true; }})) {
    s.ads.subscribe(AdChannel::Interstitial, [this](const std::string& e, const std::string&) { events.push_back(e); });
    s.ads.initialize(AdProperties::defaults());
  }
  // The reference is taken before the move, which leaves `ui` null; the system itself stays at the
  // same heap address, now owned by the world.
  static UiSystem& add_ui(World& w) {
    auto ui = std::make_unique<UiSystem>();
    UiSystem& ref = *ui;
    w.add_system(std::move(ui), system_order::kUi);
    return ref;
  }
  /// A game button in the middle of the screen.
  Object& game_button() {
    Object& canvas = t.world().create_object("Canvas");
    canvas.add_component<Canvas>();
    Object& b = t.world().create_object("Play", &canvas);
    b.add_component<UiRect>().size = {200, 80};
    b.add_component<Image>();
    b.add_component<Button>();
    return b;
  }
};
}  // namespace

TEST(OverlayView, FullScreenAdCoversTheGameUntilItsCloseButtonIsClicked) {
  DrawnAds d;
  Object& play = d.game_button();
  // Marks the ad ready directly, so the test doesn't wait out a load delay.
  d.s.ads.set_ready(AdChannel::Interstitial, true);
  d.s.ads.show_interstitial();
  d.t.frames(1);
  std::string blocker;
  EXPECT_EQ(d.ui.click(d.t.world(), play, &blocker), UiClickResult::Covered);
  EXPECT_EQ(blocker, "PlatformOverlays/Panels/FullScreenAd");

  // The close button exists as an object from the start but can't be clicked yet, so a lookup
  // alone doesn't prove that it shows.
  Object* close = d.t.world().find("PlatformOverlays/Panels/FullScreenAd/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(d.ui.click(d.t.world(), *close), UiClickResult::NotShown) << "no close button before its delay";
  Object* countdown = d.t.world().find("PlatformOverlays/Panels/FullScreenAd/Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->get_component<Text>()->text, "Close in 3");

  // At 60 frames a second, 180 frames are 3 s, the delay that the countdown text announced.
  d.t.frames(180);  // 3 s of real time
  EXPECT_EQ(d.ui.click(d.t.world(), *close), UiClickResult::Clicked);
  // The click is followed by a frame before the panel's objects are expected to be gone; `close`
  // must not be used after it.
  d.t.frames(1);
  EXPECT_EQ(d.events, (std::vector<std::string>{"onAdOpened", "onAdClosed"}));
  EXPECT_EQ(d.t.world().find("PlatformOverlays/Panels/FullScreenAd"), nullptr);
  EXPECT_EQ(d.ui.click(d.t.world(), play), UiClickResult::Clicked) << "the game is reachable again";
}

TEST(OverlayView, PanelsSitWhereTheLayerPutsThem) {
  DrawnAds d;
  d.s.ads.show_banner("b", AdSize::smart_banner(), AdPosition::BottomLeft, 0, "defaultBanner");
  d.s.ads.show_native_banner("n", {310, 200}, AdPosition::TopLeft, 0, "defaultNativeBanner");
  // Both banners finish loading at once, with success, instead of after their delay.
  d.s.ads.complete_loads(true);
  d.t.frames(1);
  d.ui.layout(d.t.world());
  const Object* strip = d.t.world().find("PlatformOverlays/Banners/Banner");
  const Object* native = d.t.world().find("PlatformOverlays/Banners/NativeBanner");
  ASSERT_TRUE(strip && native);
  // The UI measures from the bottom left.
  EXPECT_EQ(d.ui.node_of(*strip)->screen, (Rect{0, 0, 1280, 50}));
  // The top-left panel has its lower edge at 720 - 200 = 520 on the 1280 x 720 screen; at 800 x
  // 600 it moves to 600 - 200 = 400.
  EXPECT_EQ(d.ui.node_of(*native)->screen, (Rect{0, 520, 310, 200}));

  // The same object pointers are read again below, so a resize has to move the existing panels,
  // not rebuild them.
  d.ui.set_screen_size({800, 600});
  d.t.frames(1);
  d.ui.layout(d.t.world());
  EXPECT_EQ(d.ui.node_of(*strip)->screen, (Rect{0, 0, 800, 50})) << "a new screen size re-places the strip";
  EXPECT_EQ(d.ui.node_of(*native)->screen, (Rect{0, 400, 310, 200}));
}
