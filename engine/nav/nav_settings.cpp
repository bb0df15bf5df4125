/*
 * Turns a scene's navigation section into checked settings. read_nav_settings() lays the section
 * over the build's defaults, checks the ranges and hands out the result only when everything
 * passed. The handler registered during static initialization uses that reading just for its error
 * reports; the NavigationSystem reads the section again before building the mesh.
 */
#include "engine/nav/nav_settings.h"

#include "engine/core/build_config.h"
#include "engine/core/world.h"
#include "engine/data/scene_reader.h"

namespace engine {

NavSettings NavSettings::defaults(const BuildConfig& build) {
  NavSettings s;
  const int walkable = build.layer_index("Walkable");
  const int obstacle = build.layer_index("Obstacle");
  // A negative index means the build has no such layer; the mask then stays empty unless the
  // section names layers.
  if (walkable >= 0) s.walkable_layers = LayerMask::of(walkable);
  if (obstacle >= 0) s.obstacle_layers = LayerMask::of(obstacle);
  return s;
}

void NavSettings::describe(SchemaBuilder<NavSettings>& s) {
  s.field("agent_radius", &NavSettings::agent_radius)
      .field("agent_height", &NavSettings::agent_height)
      .field("agent_climb", &NavSettings::agent_climb)
      .field("agent_slope", &NavSettings::agent_slope)
      .field("cell_size", &NavSettings::cell_size)
      .field("cell_height", &NavSettings::cell_height)
      .field("walkable_layers", &NavSettings::walkable_layers)
      .field("obstacle_layers", &NavSettings::obstacle_layers);
}


bool read_nav_settings(const nlohmann::json& section, const BuildConfig& build, NavSettings& out, ReadContext& outer) {
  ApplyingContext ctx(outer);
  NavSettings s = NavSettings::defaults(build);
  if (!value_type_of<NavSettings>().from_json(&s, section, ctx)) return false;
  bool ok = true;
  // Reports and carries on, so one read lists every field out of range. A NaN fails these
  // comparisons and is rejected too.
  auto check = [&](const char* field, bool good, const char* rule) {
    if (good) return;
    PathScope scope(ctx, field);
    ctx.error(std::string(field) + " " + rule);
    ok = false;
  };
  check("agent_radius", s.agent_radius >= 0 && s.agent_radius < 10, "must be from 0 to 10 metres");
  check("agent_height", s.agent_height > 0 && s.agent_height < 20, "must be above 0 and below 20 metres");
  // Measured against the height just read: at 1.8 a climb of 0.4 passes and 1.8 fails.
  check("agent_climb", s.agent_climb >= 0 && s.agent_climb < s.agent_height, "must be from 0 to below agent_height");
  check("agent_slope", s.agent_slope >= 0 && s.agent_slope < 90, "must be from 0 to below 90 degrees");
  check("cell_size", s.cell_size >= 0.01f && s.cell_size <= 1, "must be from 0.01 to 1 metre");
  check("cell_height", s.cell_height >= 0.01f && s.cell_height <= 1, "must be from 0.01 to 1 metre");
  // After a failure out keeps what the caller put there, so scene_loaded() builds with the
  // defaults.
  if (ok) out = s;
  return ok;
}

namespace {
[[maybe_unused]] const bool registered = [] {
  register_scene_section("navigation", [](World& world, Scene&, const nlohmann::json& section, ReadContext& ctx) {
    NavSettings settings;
    read_nav_settings(section, ctx.build() ? *ctx.build() : world.build(), settings, ctx);
  });
  return true;
}();
}  // namespace

}  // namespace engine
