/*
 * Builds each settings struct from its in-class defaults and lets a usable value in the build
 * config overwrite one field at a time. The two read helpers take the field by reference and leave
 * it untouched when the key is missing or its value is rejected, so the defaults need no second
 * copy here. The placement list is put together last, because it depends on the texts read before
 * it.
 */
#include "engine/platform/ad_settings.h"

#include <algorithm>

#include "engine/core/build_config.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// A number setting within [min, max]; anything else keeps `value` and says why.
void read_number(const BuildConfig& build, const std::string& path, float min, float max, float& value) {
  const nlohmann::json* j = build.setting(path);
  if (!j) return;
  if (!j->is_number()) {
    log_error("{}: settings.{}: expected a number, found {}; using {}", build.file, path, j->dump(), value);
    return;
  }
  // Read as a double so the range test comes before the narrowing to float. The bounds themselves
  // pass: with a maximum of 600, 600 is kept and 600.5 is logged.
  const double v = j->get<double>();
  if (v < min || v > max) {
    log_error("{}: settings.{}: {} is outside {} to {}; using {}", build.file, path, v, min, max, value);
    return;
  }
  value = static_cast<float>(v);
}

void read_text(const BuildConfig& build, const std::string& path, std::string& value) {
  const nlohmann::json* j = build.setting(path);
  if (!j) return;
  // An empty text is rejected like a wrong type, so a caller that starts with an empty `value` can
  // take empty as "not set".
  if (!j->is_string() || j->get<std::string>().empty()) {
    log_error("{}: settings.{}: expected a non-empty text, found {}; using \"{}\"", build.file, path, j->dump(), value);
    return;
  }
  value = j->get<std::string>();
}

constexpr float kLongest = 600;  // ten minutes: anything longer is a typo, not a setting
}  // namespace

AdSettings AdSettings::from_build(const BuildConfig& build) {
  AdSettings s;
  read_number(build, "ads.load_delay_seconds", 0, kLongest, s.load_delay_seconds);
  read_number(build, "ads.fill_rate", 0, 1, s.fill_rate);
  read_number(build, "ads.close_button_delay_seconds", 0, kLongest, s.close_button_delay_seconds);
  return s;
}

VideoAdSettings VideoAdSettings::from_build(const BuildConfig& build) {
  VideoAdSettings s;
  read_number(build, "video_ads.load_delay_seconds", 0, kLongest, s.load_delay_seconds);
  read_number(build, "video_ads.fill_rate", 0, 1, s.fill_rate);
  read_number(build, "video_ads.skip_button_delay_seconds", 0, kLongest, s.skip_button_delay_seconds);
  read_number(build, "video_ads.video_seconds", 0, kLongest, s.video_seconds);
  read_text(build, "video_ads.default_placement", s.default_placement);
  // The in-class list holds the built-in default name, so it is replaced once the configured one
  // is known.
  s.placements = {s.default_placement};
  // The game's named placements are the ones this network serves besides the default.
  for (const char* key : {"video_ads.rewarded_placement", "video_ads.video_placement"}) {
    std::string name;
    read_text(build, key, name);
    // With default "a", rewarded "b" and video "a", the list ends as a, b.
    if (!name.empty() && std::find(s.placements.begin(), s.placements.end(), name) == s.placements.end())
      s.placements.push_back(name);
  }
  return s;
}

}  // namespace engine
