#pragma once
// The handler of the second, video-only ad network: initialises its client once, stays for the
// whole process and requests rewarded or plain videos. Every request first asks whether the
// placement is ready and does nothing when it is not. Results are only logged: no request
// grants a reward, opens anything or changes a saved value.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/platform/video_ad_client.h"

class VexaAds final : public engine::Component {
 public:
  /// The registered handler, set when the first copy starts.
  static engine::Ref<VexaAds> instance;

  /// The network's game identifier (a per-build setting unless the scene names one).
  std::string androidID;
  /// Placement of the rewarded video (a per-build setting).
  std::string RewardedPlacementId;
  /// Placement of the plain video (a per-build setting).
  std::string placementId;
  /// Initialise the client in test mode (so does a build whose settings ask for it).
  bool testMode = false;

  /// Reads the settings the scene leaves to the build.
  void on_create() override;
  /// Registers the first copy (a later one removes its object at the end of the frame), then
  /// initialises the client and survives scene changes, duplicates included.
  void on_start() override;

  void ShowRewardedAdForZombieDoor();
  void ShowRewardedAdForBomb();
  void ShowRewardedAdForChest();
  void ShowRewardedAdForDialpadDoor();
  /// The rewarded placement when it is ready, else `ShowVideo`.
  void RewardedVideo();
  /// The plain placement when it is ready, without a result handler.
  void ShowVideo();
  /// Does nothing: this network serves no interstitial.
  void ShowIntertitial();

  void HandleShowResultForZombieDoor(engine::ShowResult result);
  void HandleShowResultForBomb(engine::ShowResult result);
  void HandleShowResultForChest(engine::ShowResult result);
  void HandleShowResultForDialpadDoor(engine::ShowResult result);
  /// Logs only a finished video.
  void HandleShowResultForShopScene(engine::ShowResult result);

  static void describe(engine::SchemaBuilder<VexaAds>& s);

 private:
  using ResultHandler = void (VexaAds::*)(engine::ShowResult);
  /// Shows the rewarded placement with `handler` as the result callback, when it is ready.
  void RewardedRequest(ResultHandler handler);
  static void LogShowResult(engine::ShowResult result);
  /// The client; throws the engine's missing-reference error when there is none.
  engine::VideoAdClient& client() const;
};
