#include "engine/render/environment.h"

#include "engine/data/scene_reader.h"

namespace engine {

Environment read_environment(const nlohmann::json& j, ReadContext& ctx) {
  Environment env;
  value_type_of<Environment>().from_json(&env, j, ctx);
  return env;
}

namespace {
const bool registered = [] {
  register_scene_section("environment", [](World&, Scene&, const nlohmann::json& j, ReadContext& ctx) {
    read_environment(j, ctx);  // checked here; the render system applies it when the scene is loaded
  });
  return true;
}();
}  // namespace

}  // namespace engine
