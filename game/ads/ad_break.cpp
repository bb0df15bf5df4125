#include "game/ads/ad_break.h"

#include "game/ads/ad_clients.h"
#include "game/ads/admob_by_tarvel.h"

void AdBreak() {
  const engine::VideoAdClient* video = installed_video_ad_client("the ad break");
  // No fallback to the interstitial once the video network has taken the break.
  if (video && video->is_ready())
    admobByTarvel::instance->Vexa_RewardedVideo();
  else
    admobByTarvel::instance->ShowIntersialAd_Admob();
}
