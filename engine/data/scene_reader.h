#pragma once
/// The scene file reader. A scene file is JSON (comments allowed):
///
///   { "materials": { "Plaster": { "color": [0.9, 0.9, 0.9] },
///                    "DarkPlaster": { "base": "Plaster", "color": [0.4, 0.4, 0.4] } },
///     "objects": [ { "id": "door", "name": "KitchenDoor", "tag": "Untagged", "layer": "Default",
///                    "active": true, "position": [0, 0, 3], "rotation": [0, 90, 0],
///                    "scale": [1, 1, 1],
///                    "components": [ { "type": "DoorNew", "speed": 2, "pivot": "#hinge" },
///                                    { "type": "MeshView", "material": "DarkPlaster" } ],
///                    "children": [ ... ] },
///                  { "prefab": "prefabs/services.json", "id": "services",
///                    "overrides": { "SoundController": { "menuMusic": "menu" },
///                                   "music/AudioSource": { "volume": 0.5 },
///                                   "music": { "tag": "Music", "active": false } } } ],
///     "parts": [ "levels/level*.json" ],
///     "navigation": { ... } }
///
/// References are "#id" (an object) or "#id/Type" (a component on it). Inside a prefab
/// instance with id "services", the prefab's own ids become "services.<id>", and references in
/// the prefab resolve there first.
///
/// Overrides: "Type" is a component of the prefab's root, "inner/Type" one of its object with
/// the id "inner", and "inner" that object itself: its name, tag, layer, active flag, transform,
/// its components' fields by type name, and "children" added under it (a panel's content,
/// with ids of the instance's file). The instance's own keys set the root's.
///
/// A prefab file is one object entry, or a variant: { "prefab": "prefabs/door.json", ... } with
/// the instance keys (name, tag, overrides, children...). A variant's base is built in the
/// variant's scope, so the base's ids are the variant's; the base's overrides apply first, then
/// the variant's, then the instance's. Variants of variants work the same way.
///
/// Materials (and any record type declared with `register_named_record_type`) are defined in a
/// "materials" section of a scene, prefab or part file, or in the shared scenes/materials.json,
/// and named where they are used: "material": "Plaster", or {"base": "Plaster", ...changes}.
/// A name is looked up in the innermost file first, then outward, then in the shared file; a
/// definition based on its own name refines the one further out.
///
/// Parts: each file of "parts" (a '*' in the file name matches several, in natural order:
/// level2 before level10) holds { "objects": [...], "append": {...}, "materials": {...} }. Its
/// ids live under its file name ("levels/level3.json": "#level3.spawn"), but a part's own
/// object may take a "scene_id" instead, an id of the whole scene ("#level3" for the level's
/// root); an object with "under": "#id" is placed under that object of the scene, others
/// become roots; "append":
/// { "#id/Type": { "field": [elements] } } adds the elements to an array field, after the
/// scene's own values, one part after the other. So all of one level lives in one file.
///
/// Limits: values nested deeper than 128, objects deeper than 64, prefabs deeper than 8, and
/// more than 20000 objects from one scene and its prefabs are refused with a message (the last
/// names the prefab chain); a number out of range (1e400, or 1e20 for an int) is a bad value.
///
/// Other top-level keys are scene sections, read by the systems that registered them. Every
/// problem names the file, the JSON path and what is wrong (each once); a bad scene never
/// stops the program: what can be built is built.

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
