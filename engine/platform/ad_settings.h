#pragma once
/// The local ad networks' settings, read from config/build.json ("settings.ads" and
/// "settings.video_ads"). A missing key keeps its default; a value of the wrong type or out of
/// range is logged (file, key, what is wrong) and replaced by the default.

#include <string>
#include <vector>

namespace engine {

struct BuildConfig;

/// The ad network's local stand-in ("settings.ads").
struct AdSettings {
  /// Real seconds from a load request to its answer.
  float load_delay_seconds = 1.5f;
  /// Share of loads that are filled, 0..1.
  float fill_rate = 1;
  /// Real seconds before a full-screen ad's close button shows.
  float close_button_delay_seconds = 3;

  static AdSettings from_build(const BuildConfig& build);
};

/// The video-ad network's local stand-in ("settings.video_ads").
struct VideoAdSettings {
  float load_delay_seconds = 2;
  float fill_rate = 1;
  /// Real seconds before the video panel's skip button shows.
  float skip_button_delay_seconds = 3;
  /// Length of a video: it finishes by itself after this many real seconds.
  float video_seconds = 6;
  /// The placement `is_ready()` without a name asks about.
  std::string default_placement = "defaultVideo";
  /// Every placement the network serves (the default one first); each loads at initialisation.
  std::vector<std::string> placements{"defaultVideo"};

  static VideoAdSettings from_build(const BuildConfig& build);
};

}  // namespace engine
