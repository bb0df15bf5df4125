#pragma once
/// The ad-network client: banner, interstitial, rewarded-video and native-banner ads, with one
/// event channel each. There is one client per process (`engine::ad_client()`); the desktop
/// build installs a local stand-in (LocalAdClient) that behaves like a network.
///
/// Events arrive on the main thread during the frame's platform update, never inside the call
/// that caused them, so a handler may call the client again. Names (engine::ad_events):
///   onAdLoaded        an ad was filled (message: the ad unit, or the banner's instance name)
///   onAdFailedToLoad  a load came back empty (message: the reason)
///   onAdOpened        an ad went on screen (message: unit or instance name)
///   onAdFailedToShow  show was asked with nothing loaded or another ad on screen (reason)
///   onAdRewarded      a rewarded video was watched to its close button (message: the amount)
///   onAdClosed        an ad left the screen (message: unit or instance name)

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/ad_event_hub.h"
#include "engine/platform/screen_layout.h"

namespace engine {

namespace ad_events {
inline constexpr std::string_view kLoaded = "onAdLoaded";
inline constexpr std::string_view kFailedToLoad = "onAdFailedToLoad";
inline constexpr std::string_view kOpened = "onAdOpened";
inline constexpr std::string_view kFailedToShow = "onAdFailedToShow";
inline constexpr std::string_view kRewarded = "onAdRewarded";
inline constexpr std::string_view kClosed = "onAdClosed";
}  // namespace ad_events

/// Where a banner sits: a relative screen position.
using AdPosition = ScreenAnchor;

/// A banner's size in the client's size units (screen units on desktop).
struct AdSize {
  int width = 0;
  int height = 0;
  /// The full screen width at the banner height the screen calls for.
  static AdSize smart_banner() { return {0, 0}; }
  bool is_smart() const { return width == 0 && height == 0; }
  PanelSize panel() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

/// The set of properties the client is initialised with (consent, targeting and the like), as
/// key and text pairs. The default set is empty.
class AdProperties {
 public:
  /// The client's default property set.
  static AdProperties defaults() { return {}; }
  AdProperties& set(std::string key, std::string value);
  std::optional<std::string> get(std::string_view key) const;
  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

class AdClient {
 public:
  virtual ~AdClient() = default;

  /// Starts the client; ads load only once it is initialised. Initialising again keeps what
  /// is loaded and on screen and takes the new properties.
  virtual void initialize(const AdProperties& properties) = 0;
  virtual bool is_initialized() const = 0;

  /// Subscribes to a channel (see AdEventHub: with an owner handle, a destroyed owner is
  /// skipped).
  AdSubscription subscribe(AdChannel channel, AdEventHandler handler, Handle owner = {}) {
    return events_.subscribe(channel, std::move(handler), owner);
  }
  void unsubscribe(AdSubscription subscription) { events_.unsubscribe(subscription); }
  size_t subscriber_count(AdChannel channel) const { return events_.subscriber_count(channel); }

  // Interstitial: a full-screen ad closed by its button.
  virtual bool is_interstitial_ready() const = 0;
  /// Shows the loaded interstitial; without one, raises onAdFailedToShow.
  virtual void show_interstitial() = 0;
  /// Loads an interstitial for `unit_id`. A load already under way is not doubled; with one
  /// already loaded, onAdLoaded is raised again.
  virtual void load_interstitial(std::string_view unit_id) = 0;

  // Rewarded video: as the interstitial, on its own channel.
  virtual bool is_rewarded_video_ready() const = 0;
  virtual void show_rewarded_video() = 0;
  virtual void load_rewarded_video(std::string_view unit_id) = 0;

  /// Loads and shows a banner. `instance_name` identifies it: showing a name already shown (or
  /// loading) moves that banner instead of adding a second one.
  virtual void show_banner(std::string_view unit_id, AdSize size, AdPosition position, float vertical_margin,
                           std::string_view instance_name) = 0;
  /// Takes a banner off screen (or stops its load); an unknown name changes nothing.
  virtual void remove_banner(std::string_view instance_name) = 0;
  /// The same pair for native banners, on the native-banner channel.
  virtual void show_native_banner(std::string_view unit_id, AdSize size, AdPosition position,
                                  float vertical_margin, std::string_view instance_name) = 0;
  virtual void remove_native_banner(std::string_view instance_name) = 0;

 protected:
  AdEventHub& events() { return events_; }

 private:
  AdEventHub events_;
};

}  // namespace engine
