#pragma once
/// The desktop's video-ad network: every placement of "settings.video_ads" loads after a delay
/// of real time with a fill rate (an empty load tries again after the same delay), and a shown
/// video is a full-screen panel with a skip button that shows after a few seconds; the video
/// finishes by itself at its end. Unattended runs skip it as soon as they can. Tests drive it directly: readiness, loads, skip, finish, fail.

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/ad_settings.h"
#include "engine/platform/ad_supply.h"
#include "engine/platform/overlay_layer.h"
#include "engine/platform/video_ad_client.h"

namespace engine {

class LocalVideoAdClient final : public VideoAdClient, public System {
 public:
  /// Draws into `overlays`, which must outlive the videos it shows; `seed` fixes the fill draws.
  LocalVideoAdClient(OverlayLayer& overlays, VideoAdSettings settings, uint64_t seed);

  void initialize(std::string_view game_id, bool test_mode) override;
  bool is_initialized() const override { return initialized_; }
  bool test_mode() const override { return test_mode_; }
  const std::string& game_id() const override { return game_id_; }
  bool is_ready() const override;
  bool is_ready(std::string_view placement) const override;
  void show(std::string_view placement) override;
  void show(std::string_view placement, ShowOptions options) override;
  bool is_showing() const override { return showing_.overlay != 0; }

  /// Step 7: loads count down in real time; results are delivered.
  void update(World& world, float delta) override;

  // ---- driving the client (tests, scripts) ---------------------------------------------------
  /// Lets `seconds` of real time pass for the loads, then delivers the results. The panel ages
  /// by its own layer's clock.
  void advance(float seconds);
  /// Makes a placement ready (or not) at once, ending its load; an unknown name becomes a
  /// placement of the network.
  void set_ready(std::string_view placement, bool ready);
  /// Answers every pending load now, filled or not, and delivers the results.
  void complete_loads(bool filled);
  /// End the video on screen as the player skipping it (whether or not the skip button shows
  /// yet), watching it to the end, or playback failing; each delivers the result at once.
  /// False when no video is on screen.
  bool skip();
  bool finish();
  bool fail();
  void deliver_results();

  bool is_loading(std::string_view placement) const;
  /// The placement on screen ("" when none).
  const std::string& showing_placement() const { return showing_.placement; }
  /// The video panel on screen, or nullptr.
  const Overlay* video_panel() const;
  const VideoAdSettings& settings() const { return settings_; }

 private:
  using Placement = AdSlot;
  struct Showing {
    std::string placement;
    ShowOptions options;
    OverlayId overlay = 0;
  };
  struct QueuedResult {
    ShowOptions options;
    ShowResult result;
  };

  Placement* find(std::string_view placement);
  const Placement* find(std::string_view placement) const;
  void refuse(std::string_view placement, ShowOptions options, std::string_view reason);
  void end_video(ShowResult result);
  bool end_by_test(ShowResult result);

  OverlayLayer& overlays_;
  VideoAdSettings settings_;
  AdSupply supply_;
  bool initialized_ = false;
  bool test_mode_ = false;
  std::string game_id_;
  std::vector<Placement> placements_;
  Showing showing_;
  std::deque<QueuedResult> results_;
  mutable std::set<std::string, std::less<>> warned_unknown_;
  bool delivering_ = false;
  OverlayOwner owner_;
};

}  // namespace engine
