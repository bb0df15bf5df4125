/*
 * Turns requests for ads into calls on the ad client and logs the events that come back. Creation
 * fills the empty identifiers from the build settings, subscribes the event handlers, initialises
 * the client and then publishes the object through instance. A show request for an interstitial or
 * a rewarded video shows an ad that is ready and otherwise starts a load. Only the interstitial's
 * loaded event leads back to a show. Requests for the video network go to VexaAds and do not touch
 * the client held here.
 */
#include "game/ads/admob_by_tarvel.h"

#include <typeinfo>

#include "engine/core/key.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "game/ads/ad_clients.h"
#include "game/ads/vexa_ads.h"

MORWICK_COMPONENT(admobByTarvel);

engine::Ref<admobByTarvel> admobByTarvel::instance;

namespace {
// A banner is removed by the name it was shown under, so the show and remove methods must share
// these constants.
constexpr const char* kDefaultBanner = "defaultBanner";
constexpr const char* kOtherBanner = "mybanner";
constexpr const char* kDefaultNativeBanner = "defaultNativeBanner";
constexpr engine::AdSize kNativeBannerSize{310, 200};

// The identifiers are per-build settings: one the scene leaves empty comes from the build file.
void fill_from_build(std::string& field, const engine::World& world, std::string_view setting) {
  if (field.empty()) field = world.build().setting_text(setting);
}
}  // namespace

void admobByTarvel::on_create() {
  engine::log_info("Awake is called!----------");
  fill_from_build(bannerID, world(), "ads.banner_id");
  fill_from_build(interstitialID, world(), "ads.interstitial_id");
  fill_from_build(videoID, world(), "ads.rewarded_id");
  fill_from_build(nativeBannerID, world(), "ads.native_banner_id");

  ad = installed_ad_client("admobByTarvel");
  // Without a client the object still registers itself and survives scene loads; an ad request
  // that needs the client then throws in client().
  if (ad) {
    // With this component as the owner, a destroyed wrapper's handlers are never called.
    const engine::Handle owner = handle();
    ad->subscribe(engine::AdChannel::Banner, [this](const std::string& e, const std::string& m) { onBannerEvent(e, m); },
                  owner);
    ad->subscribe(engine::AdChannel::Interstitial,
                  [this](const std::string& e, const std::string& m) { onInterstitialEvent(e, m); }, owner);
    ad->subscribe(engine::AdChannel::RewardedVideo,
                  [this](const std::string& e, const std::string& m) { onRewardedVideoEvent(e, m); }, owner);
    ad->subscribe(engine::AdChannel::NativeBanner,
                  [this](const std::string& e, const std::string& m) { onNativeBannerEvent(e, m); }, owner);
    // Comes after the four subscriptions, so an event raised during initialisation already finds
    // its handler.
    ad->initialize(engine::AdProperties::defaults());
  }
  instance = this;
  // Later scenes reach the ads through instance, which points at this object, so a scene change
  // must not destroy it.
  object().keep_across_loads();
}

void admobByTarvel::on_frame() {
  if (engine::input().key_up(engine::Key::Escape))
    engine::log_info(std::string(engine::key_name(engine::Key::Escape)) + "-----------------");
}

engine::AdClient& admobByTarvel::client() const {
  // The methods that use the client all go through this check, so none of them tests ad for null
  // itself.
  if (!ad) engine::throw_missing_reference(typeid(engine::AdClient));
  return *ad;
}

void admobByTarvel::ShowIntersialAd_Admob() {
  if (client().is_interstitial_ready())
    client().show_interstitial();
  else
    client().load_interstitial(interstitialID);
}

// Does more than preload: when the load completes, onInterstitialEvent shows the ad at once, just
// as after ShowIntersialAd_Admob.
void admobByTarvel::LoadIntersialAd_Admob() { client().load_interstitial(interstitialID); }

// Unlike the interstitial, a video loaded here does not show itself, because onRewardedVideoEvent
// only logs. A first call that finds nothing ready starts the load, and a later call shows the
// video once it is ready.
void admobByTarvel::ShowRewardVideo_Admob() {
  engine::log_info("Ads Shows RewardedVideo Admob");
  if (client().is_rewarded_video_ready())
    client().show_rewarded_video();
  else
    client().load_rewarded_video(videoID);
}

void admobByTarvel::showBanner_Admob() {
  client().show_banner(bannerID, engine::AdSize::smart_banner(), engine::AdPosition::BottomLeft, 0, kDefaultBanner);
}

// Asks for both names to be removed without checking which of them is on screen.
void admobByTarvel::RemoveBanner_Admob() {
  client().remove_banner(kDefaultBanner);
  client().remove_banner(kOtherBanner);
}

void admobByTarvel::ShowNativeAds_Admob() {
  client().show_native_banner(nativeBannerID, kNativeBannerSize, engine::AdPosition::TopLeft, 0,
                              kDefaultNativeBanner);
}

void admobByTarvel::RemoveNativeAds_Admob() { client().remove_native_banner(kDefaultNativeBanner); }

void admobByTarvel::VexaAd_Intersitial() { engine::log_info("Ads Shows Intersitial Vexa"); }

// Needs VexaAds::instance, which that component sets in its on_start, and works without the
// ad-network client because ad is not used.
void admobByTarvel::Vexa_RewardedVideo() {
  engine::log_info("Ads Shows RewardedVideo Vexa");
  VexaAds::instance->RewardedVideo();
}

// Second half of ShowIntersialAd_Admob: nothing ready, load requested, loaded event arrives here,
// ad shown. Other events end with the log line, and nothing here retries a load.
void admobByTarvel::onInterstitialEvent(std::string eventName, std::string msg) {
  engine::log_info("handler onAdmobEvent---" + eventName + "   " + msg);
  // A requested interstitial is shown whenever its load completes, even after a screen change.
  if (eventName == engine::ad_events::kLoaded) client().show_interstitial();
}

void admobByTarvel::onBannerEvent(std::string eventName, std::string msg) {
  engine::log_info("handler onAdmobBannerEvent---" + eventName + "   " + msg);
}

void admobByTarvel::onRewardedVideoEvent(std::string eventName, std::string msg) {
  // Logged only: watching an ad earns nothing.
  engine::log_info("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
}

void admobByTarvel::onNativeBannerEvent(std::string eventName, std::string msg) {
  engine::log_info("handler onAdmobNativeBannerEvent---" + eventName + "   " + msg);
}

// The registered names are strings of their own, so renaming a C++ member does not rename what is
// registered. The client itself is not exposed: the ad property only tells whether one was found.
void admobByTarvel::describe(engine::SchemaBuilder<admobByTarvel>& s) {
  s.field("bannerID", &admobByTarvel::bannerID)
      .field("interstitialID", &admobByTarvel::interstitialID)
      .field("videoID", &admobByTarvel::videoID)
      .field("nativeBannerID", &admobByTarvel::nativeBannerID)
      .property<engine::Ref<admobByTarvel>>(
          "instance", [](const admobByTarvel&) { return instance; }, {}, false)
      .property<bool>(
          "ad", [](const admobByTarvel& a) { return a.ad != nullptr; }, {}, false)
      .method("ShowIntersialAd_Admob", &admobByTarvel::ShowIntersialAd_Admob)
      .method("LoadIntersialAd_Admob", &admobByTarvel::LoadIntersialAd_Admob)
      .method("ShowRewardVideo_Admob", &admobByTarvel::ShowRewardVideo_Admob)
      .method("showBanner_Admob", &admobByTarvel::showBanner_Admob)
      .method("RemoveBanner_Admob", &admobByTarvel::RemoveBanner_Admob)
      .method("ShowNativeAds_Admob", &admobByTarvel::ShowNativeAds_Admob)
      .method("RemoveNativeAds_Admob", &admobByTarvel::RemoveNativeAds_Admob)
      .method("VexaAd_Intersitial", &admobByTarvel::VexaAd_Intersitial)
      .method("Vexa_RewardedVideo", &admobByTarvel::Vexa_RewardedVideo)
      .method("onInterstitialEvent", &admobByTarvel::onInterstitialEvent)
      .method("onBannerEvent", &admobByTarvel::onBannerEvent)
      .method("onRewardedVideoEvent", &admobByTarvel::onRewardedVideoEvent)
      .method("onNativeBannerEvent", &admobByTarvel::onNativeBannerEvent);
}
