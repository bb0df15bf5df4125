#pragma once
/// The scene's light and air: ambient light and fog. A scene file sets them in its
/// "environment" section; a scene without one gets the defaults (a dark house):
///
///   "environment": { "ambient": [0.05, 0.05, 0.07],
///                    "fog": { "mode": "Exponential", "color": [0.02, 0.02, 0.03], "density": 0.08 } }
///
/// Fog modes: None, Linear (from `start` to `end` metres), Exponential and ExponentialSquared
/// (by `density`).

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/data/read_context.h"
#include "engine/data/schema.h"

namespace engine {

enum class FogMode { None, Linear, Exponential, ExponentialSquared };
MORWICK_ENUM_NAMES(FogMode, "None", "Linear", "Exponential", "ExponentialSquared")

struct Fog {
  static constexpr std::string_view kTypeName = "Fog";
  FogMode mode = FogMode::None;
  Color color{0.02f, 0.02f, 0.03f, 1};
  float density = 0.05f;
  float start = 5;
  float end = 40;
  static void describe(SchemaBuilder<Fog>& s) {
    s.field("mode", &Fog::mode)
        .field("color", &Fog::color)
        .field("density", &Fog::density)
        .field("start", &Fog::start)
        .field("end", &Fog::end);
  }
};

struct Environment {
  static constexpr std::string_view kTypeName = "Environment";
  Color ambient{0.08f, 0.08f, 0.1f, 1};
  Fog fog;
  static void describe(SchemaBuilder<Environment>& s) { s.field("ambient", &Environment::ambient).field("fog", &Environment::fog); }
};

/// Reads an "environment" section; problems go to `ctx`.
Environment read_environment(const nlohmann::json& j, ReadContext& ctx);

}  // namespace engine
