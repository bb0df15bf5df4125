// A run that starts in a scene other than the splash scene (`--scene`, a scenario's `scene`)
// still finds the process-wide services there: the splash scene's services prefab is created
// first, once. The splash scene places its own copy, so entering it directly creates nothing.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/build_config.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_reader.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/ads/vexa_ads.h"
#include "game/frontend/sound_controller.h"

namespace {

constexpr const char* kServicesPrefab = "prefabs/services.json";

bool places_services(const nlohmann::json& entry) {
  if (entry.is_object()) {
    if (auto it = entry.find("prefab"); it != entry.end() && *it == kServicesPrefab) return true;
    for (const char* key : {"objects", "children"})
      if (auto it = entry.find(key); it != entry.end() && places_services(*it)) return true;
  } else if (entry.is_array()) {
    for (const auto& e : entry)
      if (places_services(e)) return true;
  }
  return false;
}

/// True when the scene's own file places the services (a file that cannot be read or parsed
/// is reported when the scene loads).
bool scene_places_services(const engine::World& world, const std::string& scene) {
  const int index = world.scenes().index_of(scene);
  if (index < 0) return false;
  const auto& file = world.scenes().build_list()[static_cast<size_t>(index)].file;
  const auto text = engine::read_text_file((std::filesystem::path(world.def().content_dir) / file).string());
  nlohmann::json doc;
  std::vector<engine::Problem> problems;
  return text && engine::parse_json_text(*text, file, doc, problems) && places_services(doc);
}

bool services_exist(const engine::World& world) {
  return world.find_object_of_type<SoundController>(true) || world.find_object_of_type<admobByTarvel>(true) ||
         world.find_object_of_type<VexaAds>(true);
}

void create_services(engine::World& world, const std::string& scene, std::optional<int>, const std::string&) {
  if (services_exist(world) || scene_places_services(world, scene)) return;
  const auto prefab = std::filesystem::path(world.def().content_dir) / "scenes" / kServicesPrefab;
  if (!std::filesystem::exists(prefab)) {
    // Another game's content folder (tool and test fixtures): nothing of ours to create.
    engine::log_info("services: no {} under {}; '{}' starts without the sound and ad services", kServicesPrefab,
                     world.def().content_dir, scene);
    return;
  }
  engine::instantiate_prefab(world, kServicesPrefab);
}

[[maybe_unused]] const bool registered = (engine::register_scene_entry_hook(create_services), true);

}  // namespace
