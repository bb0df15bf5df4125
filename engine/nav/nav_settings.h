#pragma once
/// A scene's navigation settings: the "navigation" section of its file.
///
///   "navigation": { "agent_radius": 0.3, "agent_height": 1.8, "agent_climb": 0.4,
///                   "agent_slope": 45, "cell_size": 0.15, "cell_height": 0.05,
///                   "walkable_layers": ["Walkable"], "obstacle_layers": ["Obstacle"] }
///
/// Every field is optional. The mesh is built from the solid colliders on the walkable layers
/// (their surfaces, where flat enough, can be walked on) and on the obstacle layers (they only
/// block).

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/layer.h"
#include "engine/data/schema.h"

namespace engine {

struct BuildConfig;
class ReadContext;

struct NavSettings {
  static constexpr std::string_view kTypeName = "NavSettings";
  float agent_radius = 0.3f;  ///< metres kept clear of walls
  float agent_height = 1.8f;  ///< headroom needed, metres
  float agent_climb = 0.4f;   ///< highest step walked up, metres
  float agent_slope = 45.0f;  ///< steepest walkable slope, degrees
  float cell_size = 0.15f;    ///< horizontal voxel size, metres (half the agent radius suits)
  float cell_height = 0.05f;  ///< vertical voxel size, metres
  LayerMask walkable_layers = LayerMask::nothing();
  LayerMask obstacle_layers = LayerMask::nothing();

  /// The defaults for a build: layers named "Walkable" and "Obstacle".
  static NavSettings defaults(const BuildConfig& build);
  static void describe(SchemaBuilder<NavSettings>& s);
};

/// Reads a navigation section over `defaults(build)`; problems (unknown field, wrong type,
/// value out of range) go to `ctx` with their path. False when any was found.
bool read_nav_settings(const nlohmann::json& section, const BuildConfig& build, NavSettings& out, ReadContext& ctx);

}  // namespace engine
