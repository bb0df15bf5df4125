/*
 * Plays video ads by placement and logs how the rewarded ones ended. on_create fills unset
 * identifiers from the build settings, and on_start registers the instance and passes the game id
 * and test mode to the video client. The rewarded requests share one path that checks readiness,
 * attaches a result handler and shows the video. The client is looked up again for each request
 * instead of being kept in a field.
 */
#include "game/ads/vexa_ads.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "game/ads/ad_clients.h"

MORWICK_COMPONENT(VexaAds);

engine::Ref<VexaAds> VexaAds::instance;

namespace {
// A placement the scene does not set comes from the build file; without one there, every
// request would ask the network for a nameless placement, so say which setting is missing.
void fill_from_build(std::string& field, const engine::World& world, std::string_view setting, bool required) {
  // A value set by the scene wins, and the build setting is then neither read nor reported as
  // missing.
  if (!field.empty()) return;
  field = world.build().setting_text(setting);
  if (field.empty() && required)
    engine::log_error("VexaAds: config/build.json has no settings.{}; its requests show nothing", setting);
}
}  // namespace

void VexaAds::on_create() {
  // An empty game id is not reported here and reaches initialize as it is; only the two placements
  // are required.
  fill_from_build(androidID, world(), "video_ads.game_id", false);
  fill_from_build(RewardedPlacementId, world(), "video_ads.rewarded_placement", true);
  fill_from_build(placementId, world(), "video_ads.video_placement", true);
}

void VexaAds::on_start() {
  // The first component to start keeps instance; a later one leaves it untouched and gives up its
  // own object.
  if (!instance)
    instance = this;
  else
    world().destroy(object());  // at the end of the frame; the steps below still run
  // A test build asks for test mode in its settings; a scene may ask for it too.
  const bool test_mode = testMode || world().build().setting_bool("video_ads.test_mode");
  // A world without the client only gets the logged error here, whereas a request made later
  // throws through client().
  if (engine::VideoAdClient* video = installed_video_ad_client("VexaAds")) video->initialize(androidID, test_mode);
  object().keep_across_loads();
}

engine::VideoAdClient& VexaAds::client() const {
  engine::VideoAdClient* video = installed_video_ad_client("VexaAds");
  if (!video) engine::throw_missing_reference(typeid(engine::VideoAdClient));
  return *video;
}

// Returns without calling the handler when the placement is not ready, so callers cannot count on
// a result for each request.
void VexaAds::RewardedRequest(ResultHandler handler) {
  engine::VideoAdClient& video = client();
  if (!video.is_ready(RewardedPlacementId)) return;
  engine::ShowOptions options;
  // The lambda holds a plain pointer to this component together with the member to call, so it
  // must travel with the owner set below.
  options.result_callback = [this, handler](engine::ShowResult result) { (this->*handler)(result); };
  options.owner = handle();  // a handler gone by the time the video ends is not called
  video.show(RewardedPlacementId, std::move(options));
}

// These four requests use the same placement and differ only in the handler that gets the result.
// Those handlers just log, so a finished video changes nothing in the game.
void VexaAds::ShowRewardedAdForZombieDoor() { RewardedRequest(&VexaAds::HandleShowResultForZombieDoor); }
void VexaAds::ShowRewardedAdForBomb() { RewardedRequest(&VexaAds::HandleShowResultForBomb); }
void VexaAds::ShowRewardedAdForChest() { RewardedRequest(&VexaAds::HandleShowResultForChest); }
void VexaAds::ShowRewardedAdForDialpadDoor() { RewardedRequest(&VexaAds::HandleShowResultForDialpadDoor); }

// Readiness is tested here although RewardedRequest tests it again: that method returns silently,
// which would leave no chance to fall back to the plain video. With neither placement ready,
// nothing is shown.
void VexaAds::RewardedVideo() {
  if (client().is_ready(RewardedPlacementId))
    RewardedRequest(&VexaAds::HandleShowResultForShopScene);
  else
    ShowVideo();
}

void VexaAds::ShowVideo() {
  engine::VideoAdClient& video = client();
  // Passes no options, so no handler here learns how this video ended.
  if (video.is_ready(placementId)) video.show(placementId);
}

void VexaAds::ShowIntertitial() {}

void VexaAds::LogShowResult(engine::ShowResult result) {
  // There is no default case, so a result not listed here logs nothing.
  switch (result) {
    case engine::ShowResult::Failed:
      engine::log_error("The ad failed to be shown.");
      break;
    case engine::ShowResult::Skipped:
      engine::log_info("The ad was skipped before reaching the end.");
      break;
    case engine::ShowResult::Finished:
      engine::log_info("The ad was successfully shown.");
      break;
  }
}

void VexaAds::HandleShowResultForZombieDoor(engine::ShowResult result) { LogShowResult(result); }
void VexaAds::HandleShowResultForBomb(engine::ShowResult result) { LogShowResult(result); }
void VexaAds::HandleShowResultForChest(engine::ShowResult result) { LogShowResult(result); }
void VexaAds::HandleShowResultForDialpadDoor(engine::ShowResult result) { LogShowResult(result); }

// Unlike the handlers that use LogShowResult, this one stays silent when the ad failed or was
// skipped.
void VexaAds::HandleShowResultForShopScene(engine::ShowResult result) {
  if (result == engine::ShowResult::Finished) engine::log_info("The ad was successfully shown.");
}

// The result handlers are registered by name like the requests, so changing their signatures
// affects more than RewardedRequest.
void VexaAds::describe(engine::SchemaBuilder<VexaAds>& s) {
  s.field("androidID", &VexaAds::androidID)
      .state("RewardedPlacementId", &VexaAds::RewardedPlacementId)
      .state("placementId", &VexaAds::placementId)
      .field("testMode", &VexaAds::testMode)
      .property<engine::Ref<VexaAds>>(
          "instance", [](const VexaAds&) { return instance; }, {}, false)
      .method("ShowRewardedAdForZombieDoor", &VexaAds::ShowRewardedAdForZombieDoor)
      .method("ShowRewardedAdForBomb", &VexaAds::ShowRewardedAdForBomb)
      .method("ShowRewardedAdForChest", &VexaAds::ShowRewardedAdForChest)
      .method("ShowRewardedAdForDialpadDoor", &VexaAds::ShowRewardedAdForDialpadDoor)
      .method("RewardedVideo", &VexaAds::RewardedVideo)
      .method("ShowVideo", &VexaAds::ShowVideo)
      .method("ShowIntertitial", &VexaAds::ShowIntertitial)
      .method("HandleShowResultForZombieDoor", &VexaAds::HandleShowResultForZombieDoor)
      .method("HandleShowResultForBomb", &VexaAds::HandleShowResultForBomb)
      .method("HandleShowResultForChest", &VexaAds::HandleShowResultForChest)
      .method("HandleShowResultForDialpadDoor", &VexaAds::HandleShowResultForDialpadDoor)
      .method("HandleShowResultForShopScene", &VexaAds::HandleShowResultForShopScene);
}
