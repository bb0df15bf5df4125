#pragma once
/// The desktop's ad network: loads answer after a delay of real time with a fill rate (both
/// from "settings.ads"), ads are drawn as overlays — a full-screen panel whose close button
/// shows after a few seconds, banner strips, native panels — and the same events as a real
/// network are raised on the four channels. Tests drive it directly (readiness, loads that
/// fill or fail, the close button, the passing of time).

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/ad_client.h"
#include "engine/platform/ad_settings.h"
#include "engine/platform/ad_supply.h"
#include "engine/platform/overlay_layer.h"

namespace engine {

class LocalAdClient final : public AdClient, public System {
 public:
  /// Draws into `overlays`, which must outlive the ads it shows; `seed` fixes the fill draws.
  LocalAdClient(OverlayLayer& overlays, AdSettings settings, uint64_t seed);

  void initialize(const AdProperties& properties) override;
  bool is_initialized() const override { return initialized_; }
  bool is_interstitial_ready() const override;
  void show_interstitial() override;
  void load_interstitial(std::string_view unit_id) override;
  bool is_rewarded_video_ready() const override;
  void show_rewarded_video() override;
  void load_rewarded_video(std::string_view unit_id) override;
  void show_banner(std::string_view unit_id, AdSize size, AdPosition position, float vertical_margin,
                   std::string_view instance_name) override;
  void remove_banner(std::string_view instance_name) override;
  void show_native_banner(std::string_view unit_id, AdSize size, AdPosition position, float vertical_margin,
                          std::string_view instance_name) override;
  void remove_native_banner(std::string_view instance_name) override;

  /// Step 7: loads count down in real time (they go on while the game is paused); events are
  /// delivered.
  void update(World& world, float delta) override;

  // ---- driving the client (tests, scripts) ---------------------------------------------------
  /// Lets `seconds` of real time pass for the loads, then delivers the events. The overlays
  /// age by their own layer's clock.
  void advance(float seconds);
  /// Makes the interstitial or rewarded video ready (or not) at once, ending any load of it,
  /// without an event.
  void set_ready(AdChannel channel, bool ready);
  /// Answers every pending load now, filled or not, and delivers the events.
  void complete_loads(bool filled);
  /// Presses the close button of the full-screen ad on screen and delivers the events; false
  /// when no ad is shown or its button has not shown yet.
  bool press_close();
  /// Delivers the queued events now.
  void deliver_events();

  /// A load is pending on `channel`.
  bool is_loading(AdChannel channel) const;
  /// Instance names of the banners of a banner channel that are on screen, oldest first.
  std::vector<std::string> banners_on_screen(AdChannel channel) const;
  /// The overlay of a banner that is on screen, or nullptr.
  const Overlay* banner_overlay(AdChannel channel, std::string_view instance_name) const;
  /// The full-screen ad on screen, or nullptr.
  const Overlay* full_screen_ad() const;
  const AdProperties& properties() const { return properties_; }
  const AdSettings& settings() const { return settings_; }

 private:
  /// An interstitial or rewarded video; its name is the ad unit.
  struct FullScreenSlot : AdSlot {
    OverlayId shown = 0;
  };
  struct BannerSlot {
    AdChannel channel;
    std::string instance;
    std::string unit;
    AdSize size;
    AdPosition position;
    float margin = 0;
    PendingLoad load;
    OverlayId shown = 0;
  };
  struct QueuedEvent {
    AdChannel channel;
    std::string name;
    std::string message;
  };

  FullScreenSlot& slot(AdChannel channel);
  const FullScreenSlot& slot(AdChannel channel) const;
  void load_full_screen(AdChannel channel, std::string_view unit_id);
  void show_full_screen(AdChannel channel);
  void full_screen_closed(AdChannel channel, const std::string& unit);
  void show_banner_on(AdChannel channel, std::string_view unit_id, AdSize size, AdPosition position, float margin,
                      std::string_view instance_name);
  void remove_banner_on(AdChannel channel, std::string_view instance_name);
  BannerSlot* find_banner(AdChannel channel, std::string_view instance_name);
  void put_banner_on_screen(BannerSlot& banner);
  void tick(float seconds);
  bool check_ready_to_serve(AdChannel channel, std::string_view unit_id, std::string_view failure_event);
  void raise(AdChannel channel, std::string_view event_name, std::string message);

  OverlayLayer& overlays_;
  AdSettings settings_;
  AdSupply supply_;
  AdProperties properties_;
  bool initialized_ = false;
  std::array<FullScreenSlot, 2> full_screen_;  // interstitial, rewarded video
  std::vector<BannerSlot> banners_;
  std::deque<QueuedEvent> queue_;
  std::array<bool, 4> warned_empty_unit_{};
  bool delivering_ = false;
  OverlayOwner owner_;
};

}  // namespace engine
