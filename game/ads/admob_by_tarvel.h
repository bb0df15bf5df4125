#pragma once
// The game's single entry point to advertising: banner, interstitial, rewarded-video and
// native-banner ads on the ad-network client, and the two requests it forwards to the video-ad
// handler. It grants no rewards: every ad is a break between screens. Created once, kept
// across scene changes, reached through `instance`.
//
// It has no duplicate check: a second wrapper would initialise the client again and add a
// second set of handlers, so only one scene of the build may hold it (`morwick check` says so).

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/platform/ad_client.h"

class admobByTarvel final : public engine::Component {
 public:
  static constexpr bool kOncePerBuild = true;
  /// The wrapper, set when it is created.
  static engine::Ref<admobByTarvel> instance;

  /// The client's process-wide instance, taken at creation (nullptr in a world without one).
  engine::AdClient* ad = nullptr;
  // Ad unit identifiers: per-build settings, empty in the scene unless a scene overrides them.
  std::string bannerID;
  std::string interstitialID;
  std::string videoID;
  std::string nativeBannerID;

  /// Takes the client, subscribes the four handlers, initialises the client, registers itself
  /// and survives scene changes.
  void on_create() override;
  /// Logs the back key when it is released.
  void on_frame() override;

  /// Shows a ready interstitial, else loads one (the loaded-event handler then shows it).
  void ShowIntersialAd_Admob();
  void LoadIntersialAd_Admob();
  void ShowRewardVideo_Admob();
  void showBanner_Admob();
  void RemoveBanner_Admob();
  void ShowNativeAds_Admob();
  void RemoveNativeAds_Admob();
  /// Only logs: the video network has no interstitial here.
  void VexaAd_Intersitial();
  /// Forwards to `VexaAds.instance.RewardedVideo`.
  void Vexa_RewardedVideo();

  void onInterstitialEvent(std::string eventName, std::string msg);
  void onBannerEvent(std::string eventName, std::string msg);
  void onRewardedVideoEvent(std::string eventName, std::string msg);
  void onNativeBannerEvent(std::string eventName, std::string msg);

  static void describe(engine::SchemaBuilder<admobByTarvel>& s);

 private:
  /// `ad`; throws the engine's missing-reference error (logged with this component and the
  /// hook) when there is no client.
  engine::AdClient& client() const;
};
