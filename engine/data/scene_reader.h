#pragma once
/// The scene file reader. A scene file is JSON (comments allowed):
///
///   { "objects": [ { "id": "door", "name": "KitchenDoor", "tag": "Untagged", "layer": "Default",
///                    "active": true, "position": [0, 0, 3], "rotation": [0, 90, 0],
///                    "scale": [1, 1, 1],
///                    "components": [ { "type": "DoorNew", "speed": 2, "pivot": "#hinge" } ],
///                    "children": [ ... ] },
///                  { "prefab": "prefabs/services.json", "id": "services",
///                    "overrides": { "SoundController": { "menuMusic": "menu" },
///                                   "music/AudioSource": { "volume": 0.5 } } } ],
///     "navigation": { ... } }
///
/// References are "#id" (an object) or "#id/Type" (a component on it). Inside a prefab
/// instance with id "services", the prefab's own ids become "services.<id>", and references in
/// the prefab resolve there first. Other top-level keys are scene sections, read by the systems
/// that registered them. Every problem names the file, the JSON path and what is wrong; a bad
/// scene never stops the program: what can be built is built.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/read_context.h"

namespace engine {

class World;
class Scene;
class Object;

struct SceneReadResult {
  std::vector<Problem> problems;
  size_t objects = 0;
};

/// Builds the objects of a scene file into `scene`; with `wake`, their creation and enable
/// hooks run (in scene order) once every field is set.
SceneReadResult read_scene_text(World& world, Scene& scene, std::string_view text, const std::string& file,
                                bool wake = true);

/// Instantiates a prefab file (a path relative to the scenes folder, "prefabs/services.json")
/// under `parent`, or as a root of the active scene. Problems are logged. Returns the new root,
/// or nullptr when the file is unusable.
Object* instantiate_prefab(World& world, std::string_view prefab, Object* parent = nullptr);

/// Reads a top-level scene section. Called before the objects are built.
using SectionReader = std::function<void(World&, Scene&, const nlohmann::json&, ReadContext&)>;
void register_scene_section(const std::string& name, SectionReader reader);

/// Parses JSON with comments; on failure adds a problem naming the line and column.
bool parse_json_text(std::string_view text, const std::string& file, nlohmann::json& out,
                     std::vector<Problem>& problems);

}  // namespace engine
