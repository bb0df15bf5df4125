#pragma once
// The saved keys of the checkpoint slots and the small rules the options menu applies to them.
// Slot n stores "LoadX" + n, "LoadY" + n, "LoadZ" + n, "TimeSave" + n, "Saved" + n, and one
// consumed flag per trigger object j.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/device.h"

namespace checkpoint_keys {

inline constexpr std::string_view kSav = "Sav";
inline constexpr std::string_view kLoad = "Load";
inline constexpr std::string_view kNmSav = "NmSav";
inline constexpr std::string_view kSaved = "Saved";
inline constexpr std::string_view kLoadX = "LoadX";
inline constexpr std::string_view kLoadY = "LoadY";
inline constexpr std::string_view kLoadZ = "LoadZ";
inline constexpr std::string_view kTimeSave = "TimeSave";
inline constexpr std::string_view kSliderSound = "SliderSound";
inline constexpr std::string_view kSliderGraph = "SliderGraph";
inline constexpr std::string_view kSliderResolut = "SliderResolut";
/// Slots and trigger objects beyond this many use the longer flag keys.
inline constexpr int kShortKeyLimit = 10;

/// `prefix` followed by `slot` in decimal ("Saved" and 2 give "Saved2").
std::string SlotKey(std::string_view prefix, int slot);

/// The key of slot `slot`'s consumed flag for trigger object `trigger`. Below 10 both numbers
/// are joined as saved stores already hold them ("NmN23"); from 10 on, joining would give two
/// pairs one key (slot 1 with trigger 12, slot 11 with trigger 2), so a "_" parts them
/// ("NmN1_12", "NmN11_2").
std::string TriggerFlagKey(int slot, int trigger);

/// The menu's clock: hour and minute without leading zeros (9:05 reads "9:5").
std::string ClockText(int hour, int minute);

/// The graphics quality level for a "SliderGraph" value: the value + 1 to the nearest whole
/// number, halves to the even one; nullopt for a value that names no level (not finite).
std::optional<int> QualityLevelFor(float slider_graph);

/// The full-screen display mode for a "SliderResolut" value (0 to 3); nullopt leaves the
/// resolution as it is.
std::optional<engine::DisplayMode> ResolutionFor(float slider_resolut);
/// The "SliderResolut" value whose size is `mode`'s (full screen or not), or nullopt.
std::optional<int> ResolutionIndexOf(const engine::DisplayMode& mode);

}  // namespace checkpoint_keys
