#include "game/save/checkpoint_keys.h"

#include <cmath>

namespace checkpoint_keys {

std::string SlotKey(std::string_view prefix, int slot) { return std::string(prefix) + std::to_string(slot); }

std::string TriggerFlagKey(int slot, int trigger) {
  const bool short_key = slot >= 0 && slot < kShortKeyLimit && trigger >= 0 && trigger < kShortKeyLimit;
  return "NmN" + std::to_string(slot) + (short_key ? "" : "_") + std::to_string(trigger);
}

std::string ClockText(int hour, int minute) { return std::to_string(hour) + ":" + std::to_string(minute); }

std::optional<int> QualityLevelFor(float slider_graph) {
  const double level = static_cast<double>(slider_graph) + 1;
  if (!std::isfinite(level) || std::fabs(level) > 1e6) return std::nullopt;
  // nearbyint in the default rounding mode takes halves to the even neighbour (1.5 and 2.5
  // both give 2).
  return static_cast<int>(std::nearbyint(level));
}

std::optional<engine::DisplayMode> ResolutionFor(float slider_resolut) {
  // 1600 × 900 completes the list of common 16:9 sizes; a 1900-high window would not fit most
  // screens.
  if (slider_resolut == 0) return engine::DisplayMode{800, 600, true};
  if (slider_resolut == 1) return engine::DisplayMode{1280, 720, true};
  if (slider_resolut == 2) return engine::DisplayMode{1600, 900, true};
  if (slider_resolut == 3) return engine::DisplayMode{1920, 1080, true};
  return std::nullopt;
}

std::optional<int> ResolutionIndexOf(const engine::DisplayMode& mode) {
  for (int i = 0; i < 4; ++i) {
    const auto listed = ResolutionFor(static_cast<float>(i));
    if (listed->width == mode.width && listed->height == mode.height) return i;
  }
  return std::nullopt;
}

}  // namespace checkpoint_keys
