#pragma once
/// The build's settings from config/build.json: the scene list, layer names, product name and
/// application identifier, and the per-build settings of the platform services.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace engine {

inline constexpr int kLayerCount = 32;

struct BuildConfig {
  std::string product_name = "Morwick";
  std::string application_id = "org.morwick.game";
  std::vector<BuildScene> scenes;
  std::array<std::string, kLayerCount> layers{};
  /// Everything under "settings" (ads, video ads, addresses, share prefix, ...).
  nlohmann::json settings = nlohmann::json::object();

  /// Layer index of a name, or -1.
  int layer_index(std::string_view name) const;
  /// Mask of every layer except one named "Ignore Raycast".
  uint32_t default_layers() const;
  /// The file the settings came from (log lines name it).
  std::string file = "config/build.json";

  /// A setting by a dotted path ("ads.interstitial_id"), or `fallback` when it is missing. A
  /// value of another type also gives `fallback`, and an error line names the key, the type
  /// expected and the value used.
  std::string setting_text(std::string_view path, std::string_view fallback = {}) const;
  /// As `setting_text`, for true or false.
  bool setting_bool(std::string_view path, bool fallback = false) const;
  /// As `setting_text`, for a number.
  double setting_number(std::string_view path, double fallback = 0) const;
  const nlohmann::json* setting(std::string_view path) const;
};

/// Parses a build file's text. Errors name `file`, the JSON path and the problem.
std::optional<BuildConfig> parse_build_config(std::string_view text, std::string_view file,
                                              std::vector<std::string>& errors);

/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::string& path);

}  // namespace engine
