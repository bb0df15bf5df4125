#pragma once
// The ad break: the one rule that decides which network serves a break between screens.
// Screen changes and panel buttons call it; it is the only place where the two networks meet.

/// Asks the video-ad client whether its default placement is ready: if so the video network
/// serves the break (`admobByTarvel.Vexa_RewardedVideo`), which shows nothing when neither of
/// its named placements is ready; otherwise the ad network's interstitial
/// (`admobByTarvel.ShowIntersialAd_Admob`). Reaches the wrapper through its `instance`.
void AdBreak();
