/*
 * Turns scene and prefab JSON into live objects. Text is parsed with the path of each value
 * tracked, then a Builder creates objects and attaches components while queueing their field
 * values, and apply_fields writes the queue once the ids are known. Prefabs, variants and parts
 * feed the same queue, so its order decides which value wins. Ids and named definitions are stored
 * under dotted scopes and looked up from the inside out. Objects are woken after the fields are
 * written, and problems are gathered along the way instead of stopping at the first one.
 */
#include "engine/data/scene_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/format.h"

#include "engine/core/build_config.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/schema.h"

namespace engine {

namespace {

// A function-local static is built on first use, so sections can be registered during static
// initialisation in whatever order the source files are initialised.
std::map<std::string, SectionReader>& sections() {
  static std::map<std::string, SectionReader> s;
  return s;
}

// Counts prefab files inside prefab files, including each step from a variant to its base. Plain
// children pass the depth on unchanged and are limited by kMaxObjectDepth instead.
constexpr int kMaxPrefabDepth = 8;
/// Objects deeper than this under one scene root are refused (the builder recurses per level).
constexpr int kMaxObjectDepth = 64;
/// A scene and all its prefabs may expand to this many objects; a prefab that includes itself
/// several times would otherwise grow as (copies)^depth.
constexpr size_t kMaxSceneObjects = 20000;
/// Definitions of the shared file live in this pseudo-scope, outside every file's own.
const std::string kSharedScope = "\x1f";
const char* const kSharedFile = "materials.json";

// Drops the last dotted piece: "house.closet" becomes "house", then "". The empty result is the
// file's own scope and ends the outward searches.
std::string parent_scope(const std::string& scope) {
  const size_t dot = scope.rfind('.');
  return dot == std::string::npos ? std::string() : scope.substr(0, dot);
}

// Tells object keys from component type names in an override. "children" is absent because
// override_object treats it separately.
bool is_object_key(const std::string& k) {
  static const char* kKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale"};
  for (const char* key : kKeys)
    if (k == key) return true;
  return false;
}

/// "level*.json" against a file name; '*' matches any run of characters.
bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries each possible length for the star, starting with none, so "level*.json" also matches
    // "level.json".
    for (size_t i = 0; i <= name.size(); ++i)
      if (wildcard_match(pattern.substr(1), name.substr(i))) return true;
    return false;
  }
  return !name.empty() && pattern[0] == name[0] && wildcard_match(pattern.substr(1), name.substr(1));
}

/// Orders "level2" before "level10": runs of digits compare as numbers.
bool natural_less(const std::string& a, const std::string& b) {
  // For "level2" and "level10" the letters match, then the digit runs "2" and "10" are compared.
  // Both indexes advance separately because runs of equal value may differ in length, as "02" and
  // "2" do.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string_view da(a.data() + i, i2 - i), db(b.data() + j, j2 - j);
      while (da.size() > 1 && da[0] == '0') da.remove_prefix(1);
      while (db.size() > 1 && db[0] == '0') db.remove_prefix(1);
      // With leading zeros gone, the run with more digits is the larger number, and runs of equal
      // length compare correctly as text. Nothing is converted to an integer, so long digit runs
      // cannot overflow.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = i2;
      j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out or both have. The one with less left sorts first, so "level" comes before
  // "level2"; equal remainders give false both ways, as std::sort requires of equivalent names.
  return a.size() - i < b.size() - j;
}

/// Builds objects from entries in two passes: first every object and component (so references
/// may point forward), then every field.
class Builder final : public ReadContext {
 public:
  Builder(World& world, Scene& scene) : world_(world), scene_(scene) {}

  // `scope_` is set while queued fields are written and while named definitions are checked. At
  // other times it is empty, and an id is looked up as written, among the objects this builder has
  // made.
  Object* object_by_id(std::string_view id) override { return find_id(id, scope_); }
  const BuildConfig* build() const override { return &world_.build(); }

  std::optional<nlohmann::json> named_value(std::string_view section, std::string_view name,
                                            std::string& why) override {
    const NamedDef* def = find_named(std::string(section), std::string(name), scope_, true);
    if (!def) {
      why = no_such_named(section, name);
      return std::nullopt;
    }
    return flatten(*def, why, 0);
  }

  /// Builds one object entry (and its subtree); returns nullptr when the entry is unusable.
  Object* build_object(const nlohmann::json& e, Object* parent, const std::string& scope, int depth) {
    // Once the object limit is hit, each further entry is dropped here, which also unwinds nested
    // prefabs quickly.
    if (stopped_) return nullptr;
    if (!e.is_object()) {
      error("expected an object entry, found " + detail::json_kind(e));
      return nullptr;
    }
    // This comes before the room check because the prefab's root passes through build_object
    // itself and is counted there. Checking here too would test the same object twice.
    if (e.contains("prefab")) return build_prefab(e, parent, scope, depth);
    if (!room_for_object(parent)) return nullptr;

    static const char* kKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                  "scale", "components", "children"};
    for (auto it = e.begin(); it != e.end(); ++it) {
      bool known = in_part_ && it.key() == "scene_id";
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) {
        PathScope s(*this, it.key());
        error("unknown key '" + it.key() + "' of an object (expected id, name, tag, layer, active, position, "
              "rotation, scale, components, children or prefab)");
      }
    }

    // A name that cannot be read is reported but the object is still made, so its id, components
    // and children remain available to the rest of the scene.
    std::string name = "Object";
    if (e.contains("name")) {
      PathScope s(*this, "name");
      detail::Codec<std::string>::from(name, e["name"], *this);
    }
    Object& o = make_object(std::move(name), parent);
    if (e.contains("id")) {
      PathScope s(*this, "id");
      std::string id;
      if (detail::Codec<std::string>::from(id, e["id"], *this)) register_id(scope, id, o);
    }
    if (in_part_ && e.contains("scene_id")) {
      PathScope s(*this, "scene_id");
      std::string id;
      if (e.contains("id"))
        error("an object has either an id (of the part) or a scene_id (of the whole scene), not both");
      else if (detail::Codec<std::string>::from(id, e["scene_id"], *this))
        register_id("", id, o);
    }
    apply_object_fields(o, e);

    if (e.contains("components")) {
      PathScope s(*this, "components");
      const auto& list = e["components"];
      if (!list.is_array()) {
        error("expected an array of components, found " + detail::json_kind(list));
      } else {
        // Components are attached before children are built, so a parent's fields are queued, and
        // later written, ahead of those of its children.
        for (size_t i = 0; i < list.size(); ++i) {
          PathScope si(*this, i);
          build_component(o, list[i], scope);
        }
      }
    }
    if (e.contains("children")) {
      PathScope s(*this, "children");
      build_children(e["children"], &o, scope, depth);
    }
    return &o;
  }

  void build_children(const nlohmann::json& list, Object* parent, const std::string& scope, int depth) {
    if (!list.is_array()) {
      error("expected an array of objects, found " + detail::json_kind(list));
      return;
    }
    for (size_t i = 0; i < list.size() && !stopped_; ++i) {
      PathScope si(*this, i);
      build_object(list[i], parent, scope, depth);
    }
  }

  /// A scene's named sections ("materials"): true when `key` is one.
  bool read_named_section(const std::string& key, const nlohmann::json& value, const std::string& scope) {
    const NamedRecordCheck* check = named_records_of(key);
    if (!check) return false;
    PathScope s(*this, key);
    if (!value.is_object()) {
      error("expected an object of named definitions, found " + detail::json_kind(value));
      return true;
    }
    std::vector<const NamedDef*> added;
    for (auto it = value.begin(); it != value.end(); ++it) {
      PathScope sk(*this, it.key());
      // Addresses in a std::map stay valid as entries are added, which lets `added` hold pointers
      // while the loop is still inserting. The file, path and scope are saved with the value
      // because a base may be looked up long after this file has been left.
      NamedDef& def = named_[{key, scope, it.key()}];
      def = {it.value(), file, path(), scope, it.key(), key};
      added.push_back(&def);
    }
    // Checked once all are known, so a definition may be based on one defined after it.
    for (const NamedDef* def : added) check_named(*def, *check);
    return true;
  }

  /// The scene's "parts": files (or "levels/level*.json" patterns) whose objects are placed
  /// into the scene under the objects they name, and whose `append` adds to arrays in it.
  void build_parts(const nlohmann::json& list) {
    PathScope s(*this, "parts");
    if (!list.is_array()) {
      error("expected an array of part files, found " + detail::json_kind(list));
      return;
    }
    for (size_t i = 0; i < list.size() && !stopped_; ++i) {
      PathScope si(*this, i);
      if (!list[i].is_string()) {
        error("expected a part file name, found " + detail::json_kind(list[i]));
        continue;
      }
      // Parts are built at once and in this order. An object placed with "under" can therefore
      // name objects of the scene, of an earlier part, or earlier ones of its own part.
      for (const std::string& rel : expand_pattern(list[i].get<std::string>())) build_part(rel);
    }
  }

  /// Second pass: every field of every component, then the overrides of prefab instances.
  void apply_fields() {
    // Call this with no path segment open: each queued entry sets `base_path` to the full path
    // saved for it, and open segments would be added behind that. Entries run in queue order. A
    // prefab component is queued before the overrides of its instance, and an inner instance's
    // overrides before those of the outer one, so the outermost value is written last and wins.
    const std::string own_file = file;
    for (const Pending& p : pending_) {
      scope_ = p.scope;
      base_path = p.path;
      file = p.file;
      Component* target = p.component;
      if (!target) {
        // An append of a part: its target is resolved now that every object exists.
        PathScope s(*this, "append");
        PathScope st(*this, p.target);
        // The target is looked up in the part's scope first, then outward, so a part can append to
        // its own objects or to those of the scene. If nothing is found, the whole entry is
        // skipped.
        if (!detail::read_component_ref(nlohmann::json(p.target), *this, nullptr, target) || !target) continue;
      }
      const Schema& schema = *target->type().schema;
      void* self = schema.self_of(target);
      for (auto it = p.values.begin(); it != p.values.end(); ++it) {
        if (!p.target.empty()) {
          PathScope s(*this, "append");
          PathScope st(*this, p.target);
          PathScope sf(*this, it.key());
          const FieldInfo* f = schema.find_field(it.key());
          // Appending works on the stored array in place, so a field that offers no address cannot
          // take part.
          if (!f || !f->address) {
            error("unknown field '" + it.key() + "' of " + schema.name);
            continue;
          }
          f->type->append_json(f->address(self), it.value(), *this);
          continue;
        }
        // Component entries are queued whole, including the key that chose their type.
        // ComponentRegistry::ensure asserts that no field uses this name.
        if (it.key() == "type") continue;
        PathScope s(*this, it.key());
        const FieldInfo* f = schema.find_field(it.key());
        if (!f) {
          error("unknown field '" + it.key() + "' of " + schema.name);
          continue;
        }
        f->write(self, it.value(), *this);
      }
    }
    scope_.clear();
    base_path.clear();
    file = own_file;
  }

  // Objects made without a parent. The callers wake these after apply_fields.
  std::vector<Object*> roots;
  size_t object_count = 0;

 private:
  // Field values waiting for the second pass. The scope, file and path are copied because the
  // builder has moved on to other files by the time the values are written, and both reference
  // lookup and problem reports depend on them.
  struct Pending {
    Component* component;  ///< null for an append, whose target is `target`
    nlohmann::json values;
    std::string path;
    std::string scope;
    std::string file;
    std::string target;
  };
  // A definition as written, with its base not yet applied. `scope` is where the search for that
  // base begins, so the result does not depend on who asks for the definition.
  struct NamedDef {
    nlohmann::json value;
    std::string file;
    std::string path;
    std::string scope;
    std::string name;
    std::string section;
  };
  using NamedKey = std::tuple<std::string, std::string, std::string>;  // section, scope, name

  Object* find_id(std::string_view id, const std::string& from_scope) const {
    // Innermost prefab scope first, then outward to the file's own ids.
    std::string scope = from_scope;
    // From scope "house.closet", the id "hinge" is tried as "house.closet.hinge", "house.hinge"
    // and "hinge". The nearest match wins, so a prefab's own id hides an equal one further out.
    // The empty scope is tried before the loop ends.
    for (;;) {
      const std::string key = scope.empty() ? std::string(id) : scope + "." + std::string(id);
      auto it = ids_.find(key);
      if (it != ids_.end()) return it->second;
      if (scope.empty()) break;
      scope = parent_scope(scope);
    }
    return nullptr;
  }

  /// Counts an object about to be made; false (reported once) past the depth or count limits.
  bool room_for_object(Object* parent) {
    // Counts the ancestors the new object would have, including those that existed before this
    // build. An object at level 64 has 63 ancestors and is accepted; one at level 65 has 64 and is
    // refused.
    int depth = 0;
    for (Object* p = parent; p; p = p->parent()) ++depth;
    if (depth >= kMaxObjectDepth) {
      error(engine::format("objects nested deeper than {} levels", kMaxObjectDepth));
      return false;
    }
    if (object_count >= kMaxSceneObjects) {
      std::string chain;
      for (const std::string& c : chain_) chain += (chain.empty() ? "" : " > ") + c;
      error(engine::format("the scene expands to more than {} objects, so building stopped here{}",
                           kMaxSceneObjects, chain.empty() ? std::string() : " (prefabs: " + chain + ")"));
      // Too much depth costs just that subtree, but reaching the object limit ends all building.
      // The flag also keeps this message from being repeated for every remaining entry.
      stopped_ = true;
      return false;
    }
    return true;
  }

  Object& make_object(std::string name, Object* parent) {
    Object& o = ObjectBuilding::make(world_, scene_, parent, std::move(name));
    if (!parent) roots.push_back(&o);
    ++object_count;
    return o;
  }

  // Ids are stored with their scope, so "hinge" in scope "house.closet" becomes
  // "house.closet.hinge", and that full form is also the object's file id. An empty id registers
  // nothing. On a duplicate the first object keeps the id and the second stays in the scene
  // without it.
  void register_id(const std::string& scope, const std::string& id, Object& o) {
    if (id.empty()) return;
    const std::string key = scope.empty() ? id : scope + "." + id;
    if (!ids_.emplace(key, &o).second) {
      error("duplicate id '" + key + "'");
      return;
    }
    o.set_file_id(key);
  }

  // Keys that are missing leave the object as it is. Prefab instances and variants rely on this:
  // the same function applies their few keys over a finished object.
  void apply_object_fields(Object& o, const nlohmann::json& e) {
    if (e.contains("tag")) {
      PathScope s(*this, "tag");
      std::string tag;
      if (detail::Codec<std::string>::from(tag, e["tag"], *this)) o.set_tag(std::move(tag));
    }
    if (e.contains("layer")) {
      PathScope s(*this, "layer");
      const auto& l = e["layer"];
      // The range is checked on the wide integer, before the cast to int could cut off high bits.
      if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < kLayerCount) {
        o.set_layer(static_cast<int>(l.get<long long>()));
      } else if (l.is_string()) {
        const int i = world_.build().layer_index(l.get<std::string>());
        if (i < 0)
          error("unknown layer '" + l.get<std::string>() + "' (layers are listed in config/build.json)");
        else
          o.set_layer(i);
      } else {
        error("expected a layer name or a number from 0 to 31, found " + detail::json_kind(l));
      }
    }
    if (e.contains("active")) {
      PathScope s(*this, "active");
      bool active = true;
      if (detail::Codec<bool>::from(active, e["active"], *this)) ObjectBuilding::set_active_flag(o, active);
    }
    if (e.contains("position")) {
      PathScope s(*this, "position");
      Vec3 p;
      if (detail::Codec<Vec3>::from(p, e["position"], *this)) o.transform().set_local_position(p);
    }
    if (e.contains("rotation")) {
      PathScope s(*this, "rotation");
      Quat q;
      if (detail::Codec<Quat>::from(q, e["rotation"], *this)) o.transform().set_local_rotation(q);
    }
    if (e.contains("scale")) {
      PathScope s(*this, "scale");
      const auto& sc = e["scale"];
      Vec3 v;
      float f = 1;
      // A single number scales all axes alike: 2 becomes (2, 2, 2).
      if (sc.is_number()) {
        if (detail::Codec<float>::from(f, sc, *this)) o.transform().set_local_scale(Vec3(f));
      } else if (detail::Codec<Vec3>::from(v, sc, *this)) {
        o.transform().set_local_scale(v);
      }
    }
  }

  // Attaches the component but does not read its fields, since they may refer to objects that have
  // not been built yet. The entry waits in `pending_` with the scope it was written in. An entry
  // with a bad type is reported and skipped while the object stays.
  void build_component(Object& o, const nlohmann::json& c, const std::string& scope) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      error("expected a component entry {\"type\": \"Name\", ...}");
      return;
    }
    const std::string type_name = c["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::get().find(type_name);
    if (!type) {
      PathScope s(*this, "type");
      error("unknown component type '" + type_name + "'");
      return;
    }
    if (!type->create) {
      PathScope s(*this, "type");
      error("component type '" + type_name + "' cannot be placed in a scene");
      return;
    }
    Component& made = o.attach(type->create(), *type, false);
    pending_.push_back({&made, c, path(), scope, file, {}});
  }

  /// A prefab file, read once per scene however often it is placed.
  const nlohmann::json* load_file(const std::string& rel, std::string& full) {
    full = (std::filesystem::path(world_.def().content_dir) / "scenes" / rel).string();
    auto cached = docs_.find(full);
    if (cached != docs_.end()) return cached->second ? &*cached->second : nullptr;
    // The slot is created before the file is read, so a failure leaves it empty and later uses
    // return null without reading the file again. Callers keep pointers into `docs_` while nested
    // prefabs add to it, which works because map entries do not move.
    std::optional<nlohmann::json>& slot = docs_[full];
    auto text = read_text_file(full);
    if (!text) {
      error("cannot read the file '" + full + "'");
      return nullptr;
    }
    nlohmann::json doc;
    std::vector<Problem> parse_problems;
    if (!parse_json_text(*text, full, doc, parse_problems)) {
      // These already name their file and place, so they are added as they are; error() would
      // attach the current path of the placing file.
      for (auto& p : parse_problems) problems.push_back(std::move(p));
      return nullptr;
    }
    slot = std::move(doc);
    return &*slot;
  }

  /// Reports problems in another file (or another place) while `fn` runs.
  template <class Fn>
  void elsewhere(const std::string& other_file, const std::string& other_base, Fn&& fn) {
    const std::string outer_file = file;
    const std::string outer_base = base_path;
    file = other_file;
    base_path = other_base;
    // Segments of the placing file are set aside, or they would be added to paths of the other
    // file. Any PathScope opened in `fn` must end there, because the old segments come back right
    // after it.
    std::vector<std::string> saved = take_segments();
    fn();
    restore_segments(std::move(saved));
    file = outer_file;
    base_path = outer_base;
  }

  Object* build_prefab(const nlohmann::json& e, Object* parent, const std::string& scope, int depth) {
    std::string id;
    if (e.contains("id") && e["id"].is_string()) id = e["id"].get<std::string>();
    // An instance without an id still scopes its prefab's ids, under a name no file can write.
    const bool anonymous = id.empty();
    // The counter gives each unnamed instance a scope of its own, so two copies of one prefab do
    // not report their inner ids as duplicates.
    if (anonymous) id = "(prefab " + std::to_string(++anonymous_) + ")";
    const std::string inner_scope = scope.empty() ? id : scope + "." + id;

    Object* root = nullptr;
    {
      PathScope sp(*this, "prefab");
      root = instantiate_file(e["prefab"], parent, inner_scope, depth);
    }
    if (!root) return nullptr;
    // The root takes the instance's id in the outer scope: instance "closet" in "house" is
    // "house.closet", and its inner objects are "house.closet.hinge" and so on. Registration
    // follows the build because the object has to exist first.
    if (!anonymous) register_id(scope, id, *root);
    if (in_part_ && e.contains("scene_id")) {
      PathScope si(*this, "scene_id");
      std::string scene_id;
      if (!anonymous)
        error("an instance has either an id (of the part) or a scene_id (of the whole scene), not both");
      else if (detail::Codec<std::string>::from(scene_id, e["scene_id"], *this))
        register_id("", scene_id, *root);
    }
    static const char* kKeys[] = {"prefab", "id", "name", "tag", "layer", "active", "position",
                                  "rotation", "scale", "overrides", "children"};
    for (auto it = e.begin(); it != e.end(); ++it) {
      bool known = in_part_ && it.key() == "scene_id";
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) {
        PathScope sk(*this, it.key());
        error("unknown key '" + it.key() + "' of a prefab instance");
      }
    }
    // Two scopes are passed on. Override targets are names inside the prefab, while children added
    // by the instance belong to the file that places it.
    apply_instance(e, *root, inner_scope, scope, depth);
    return root;
  }

  /// Builds the prefab file named by `name` (a variant builds its base first, in the same
  /// scope, so the base's ids are the variant's).
  Object* instantiate_file(const nlohmann::json& name, Object* parent, const std::string& inner_scope, int depth) {
    if (!name.is_string()) {
      error("expected the prefab's file name, found " + detail::json_kind(name));
      return nullptr;
    }
    // Tested before the file is opened, so a prefab that contains itself ends here instead of
    // recursing without limit.
    if (depth >= kMaxPrefabDepth) {
      error("prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " (does a prefab contain itself?)");
      return nullptr;
    }
    const std::string rel = name.get<std::string>();
    std::string full;
    const nlohmann::json* doc = load_file(rel, full);
    if (!doc) {
      if (!problems.empty() && problems.back().message.rfind("cannot read the file", 0) == 0)
        problems.back().message = "cannot read the prefab file '" + full + "'";
      return nullptr;
    }
    if (!doc->is_object()) {
      elsewhere(full, "", [&] { error("a prefab file is an object entry, found " + detail::json_kind(*doc)); });
      return nullptr;
    }
    chain_.push_back(rel);
    Object* root = nullptr;
    const bool outer_in_part = std::exchange(in_part_, false);  // a prefab's ids are its own
    elsewhere(full, "", [&] {
      // Materials are read after the file's other named sections, so the definitions of those
      // sections are already stored when the materials are checked.
      for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "materials" && named_records_of(it.key())) read_named_section(it.key(), it.value(), inner_scope);
      if (doc->contains("materials")) read_named_section("materials", (*doc)["materials"], inner_scope);
      if (doc->contains("prefab")) {
        {
          PathScope sp(*this, "prefab");
          // The base is built into the same scope and under the same parent, then the variant's
          // keys go over it. The variant can therefore address the base's objects by their plain
          // ids, and so can the instance that places the variant.
          root = instantiate_file((*doc)["prefab"], parent, inner_scope, depth + 1);
        }
        if (!root) return;
        static const char* kKeys[] = {"prefab", "name", "tag", "layer", "active", "position", "rotation",
                                      "scale", "overrides", "children", "materials"};
        for (auto it = doc->begin(); it != doc->end(); ++it) {
          bool known = false;
          for (const char* k : kKeys) known = known || it.key() == k;
          if (!known) {
            PathScope sk(*this, it.key());
            error("unknown key '" + it.key() + "' of a prefab variant (the instance's id names its root)");
          }
        }
        apply_instance(*doc, *root, inner_scope, inner_scope, depth + 1);
      } else {
        // Works on a copy because the document in `docs_` is shared by each placement of this
        // prefab.
        nlohmann::json root_entry = *doc;
        root_entry.erase("id");  // the instance id names the root
        root_entry.erase("materials");
        root = build_object(root_entry, parent, inner_scope, depth + 1);
      }
    });
    chain_.pop_back();
    in_part_ = outer_in_part;
    return root;
  }

  /// The keys of an instance (or a variant) applied to the prefab's `root`: object fields,
  /// overrides, and extra children (whose ids live in `children_scope`).
  void apply_instance(const nlohmann::json& e, Object& root, const std::string& inner_scope,
                      const std::string& children_scope, int depth) {
    // Added children are built before the overrides are read. In a variant both scopes are the
    // same, so its overrides can also address the children it adds.
    apply_object_keys(root, e, children_scope, depth);
    if (e.contains("overrides")) {
      PathScope so(*this, "overrides");
      const auto& ov = e["overrides"];
      if (!ov.is_object()) {
        error("expected an object of overrides, found " + detail::json_kind(ov));
      } else {
        for (auto it = ov.begin(); it != ov.end(); ++it) {
          PathScope sk(*this, it.key());
          add_override(root, inner_scope, it.key(), it.value(), children_scope, depth);
        }
      }
    }
  }

  /// Name, object fields and added children of an object already built (a prefab's root or
  /// one of its inner objects).
  void apply_object_keys(Object& o, const nlohmann::json& e, const std::string& children_scope, int depth) {
    if (e.contains("name")) {
      PathScope s(*this, "name");
      std::string name;
      if (detail::Codec<std::string>::from(name, e["name"], *this)) o.set_name(std::move(name));
    }
    apply_object_fields(o, e);
    if (e.contains("children")) {
      PathScope s(*this, "children");
      build_children(e["children"], &o, children_scope, depth);
    }
  }

  /// "Type": a component of the prefab's root; "inner/Type": one of its object "inner";
  /// "inner": that object itself ({"tag": ..., "active": ..., "Type": {fields}, "children": [...]}).
  void add_override(Object& root, const std::string& inner_scope, const std::string& target,
                    const nlohmann::json& values, const std::string& children_scope, int depth) {
    if (!values.is_object()) {
      error("expected an object of fields, found " + detail::json_kind(values));
      return;
    }
    // Splits at the last slash: "hinge/Door" means component Door of the object "hinge". Without a
    // slash the word may be an inner id or a component type on the root. An id is preferred, and
    // if both fit the override is refused instead of guessed.
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
      auto inner = ids_.find(inner_scope + "." + target);
      const ComponentType* type = ComponentRegistry::get().find(target);
      if (inner != ids_.end() && type && root.get_component(*type)) {
        error("'" + target + "' names both an object of the prefab and a component of its root: write \"" + target +
              "/" + target + "\" or give the object another id");
        return;
      }
      if (inner != ids_.end()) {
        override_object(*inner->second, inner_scope, values, children_scope, depth);
        return;
      }
      override_component(root, inner_scope, target, values);
      return;
    }
    auto it = ids_.find(inner_scope + "." + target.substr(0, slash));
    if (it == ids_.end()) {
      error("the prefab has no object with the id '" + target.substr(0, slash) + "'");
      return;
    }
    override_component(*it->second, inner_scope, target.substr(slash + 1), values);
  }

  /// `children` add objects under the inner object (a panel's content); their ids live in the
  /// instance's file, like the instance's own children.
  void override_object(Object& o, const std::string& inner_scope, const nlohmann::json& values,
                       const std::string& children_scope, int depth) {
    // Component entries are queued in this loop, while object keys and children are left for the
    // single call after it. Passing over them here keeps them from being applied twice or reported
    // as unknown.
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key() == "children") {
        continue;
      } else if (it.key() == "id") {
        PathScope s(*this, it.key());
        error("an override cannot change an id (references to it would break)");
      } else if (!is_object_key(it.key()) && !ComponentRegistry::get().find(it.key())) {
        PathScope s(*this, it.key());
        error("unknown key '" + it.key() +
              "' of an object override (expected name, tag, layer, active, position, rotation, scale, children "
              "or a component type)");
      } else if (!is_object_key(it.key())) {
        PathScope s(*this, it.key());
        override_component(o, inner_scope, it.key(), it.value());
      }
    }
    apply_object_keys(o, values, children_scope, depth);
  }

  // Nothing is written to the component yet. The override is queued behind the component's own
  // entry, so it replaces the fields it lists and the others keep the prefab's values.
  void override_component(Object& o, const std::string& inner_scope, const std::string& type_name,
                          const nlohmann::json& values) {
    const ComponentType* type = ComponentRegistry::get().find(type_name);
    Component* c = type ? o.get_component(*type) : nullptr;
    if (!c) {
      error("'" + o.name() + "' in the prefab has no " + type_name + " component");
      return;
    }
    if (!values.is_object()) {
      error("expected an object of fields, found " + detail::json_kind(values));
      return;
    }
    // Overrides resolve references in the prefab first ("#inner"), then outward.
    pending_.push_back({c, values, path(), inner_scope, file, {}});
  }

  std::vector<std::string> expand_pattern(const std::string& rel) {
    // A plain name is returned without looking at the disk; load_file reports it if it cannot be
    // read.
    if (rel.find('*') == std::string::npos) return {rel};
    const std::filesystem::path rel_path(rel);
    const std::filesystem::path folder =
        std::filesystem::path(world_.def().content_dir) / "scenes" / rel_path.parent_path();
    const std::string pattern = rel_path.filename().string();
    std::vector<std::string> names;
    std::error_code ec;
    // Just the last part of the path acts as a pattern; a star in a folder name is taken
    // literally. Errors go to `ec` instead of being thrown, so a folder that cannot be opened ends
    // as "no file matches".
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string n = it->path().filename().string();
      if (it->is_regular_file() && wildcard_match(pattern, n)) names.push_back(n);
    }
    if (names.empty()) error("no file matches '" + rel + "' in '" + folder.string() + "'");
    // Directory order is unspecified, yet the order of parts decides the order of objects and
    // appended elements. Sorting makes it the same on each machine, with "level2" ahead of
    // "level10".
    std::sort(names.begin(), names.end(), natural_less);
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back((rel_path.parent_path() / n).generic_string());
    return out;
  }

  /// One part file: its ids live under its file name ("levels/level3.json": "#level3.spawn").
  void build_part(const std::string& rel) {
    std::string full;
    const nlohmann::json* doc = load_file(rel, full);
    if (!doc) return;
    const std::string scope = std::filesystem::path(rel).stem().string();
    // The scope is the bare file name, so "levels/level3.json" and "bonus/level3.json" would both
    // claim "level3" and mix their ids. The second one is refused before anything in it is built.
    if (!parts_.insert(scope).second) {
      error("two parts are called '" + scope + "'; part files need different names");
      return;
    }
    elsewhere(full, "", [&] {
      if (!doc->is_object()) {
        error("a part file is an object with \"objects\" and \"append\", found " + detail::json_kind(*doc));
        return;
      }
      for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (it.key() == "objects" || it.key() == "append") continue;
        if (read_named_section(it.key(), it.value(), scope)) continue;
        PathScope sk(*this, it.key());
        error("unknown key '" + it.key() + "' of a part file (expected objects, append or materials)");
      }
      if (doc->contains("objects")) {
        PathScope so(*this, "objects");
        const auto& list = (*doc)["objects"];
        if (!list.is_array()) {
          error("expected an array of objects, found " + detail::json_kind(list));
        } else {
          for (size_t i = 0; i < list.size() && !stopped_; ++i) {
            PathScope si(*this, i);
            build_part_object(list[i], scope);
          }
        }
      }
      if (doc->contains("append")) {
        PathScope sa(*this, "append");
        const auto& ap = (*doc)["append"];
        if (!ap.is_object()) {
          error("expected an object of \"#id/Type\": {field: [elements]}, found " + detail::json_kind(ap));
          return;
        }
        for (auto it = ap.begin(); it != ap.end(); ++it) {
          if (!it.value().is_object()) {
            PathScope st(*this, it.key());
            error("expected an object of fields, found " + detail::json_kind(it.value()));
            continue;
          }
          // The path is kept without "append/<target>": apply_fields adds them back.
          pending_.push_back({nullptr, it.value(), base_path, scope, file, it.key()});
        }
      }
    });
  }

  void build_part_object(const nlohmann::json& e, const std::string& scope) {
    Object* parent = nullptr;
    // A copy, because "under" has to be removed: build_object would report it as an unknown key.
    nlohmann::json entry = e;
    if (e.is_object() && e.contains("under")) {
      PathScope su(*this, "under");
      const auto& u = e["under"];
      if (!u.is_string() || u.get<std::string>().empty() || u.get<std::string>()[0] != '#') {
        error("expected the place of the object as \"#id\", found " + detail::json_kind(u));
        return;
      }
      // Resolved immediately, unlike a reference in a field, since the object needs its parent
      // when it is made. The named object must therefore already have been built.
      parent = find_id(u.get<std::string>().substr(1), scope);
      if (!parent) {
        error("unresolved reference '" + u.get<std::string>() + "': no object has this id");
        return;
      }
      entry.erase("under");
    }
    // Stays set for the whole subtree, so nested objects of the part may carry a scene_id too.
    // instantiate_file switches it off while it is inside a prefab file.
    in_part_ = true;
    build_object(entry, parent, scope, 0);
    in_part_ = false;
  }

  void check_named(const NamedDef& def, const NamedRecordCheck& check) {
    const std::string outer_scope = scope_;
    // A definition is checked as seen from where it was written: names in it resolve from its own
    // scope and problems point at its own file. The caller's scope returns afterwards, since a
    // check can run in the middle of other work.
    scope_ = def.scope;
    elsewhere(def.file, def.path, [&] { check(def.value, *this); });
    scope_ = outer_scope;
  }

  void load_shared() {
    if (shared_loaded_) return;
    // Set before reading, so a missing or broken file is tried once per builder. The file is
    // optional and is loaded when a name is first not found in the scopes that lead to it.
    shared_loaded_ = true;
    const std::string full = (std::filesystem::path(world_.def().content_dir) / "scenes" / kSharedFile).string();
    if (!std::filesystem::exists(full)) return;
    std::string ignored;
    const nlohmann::json* doc = load_file(kSharedFile, ignored);
    if (!doc) return;
    elsewhere(full, "", [&] {
      if (!doc->is_object()) {
        error("the shared file holds named sections: {\"materials\": {...}}");
        return;
      }
      for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (read_named_section(it.key(), it.value(), kSharedScope)) continue;
        PathScope sk(*this, it.key());
        error("unknown section '" + it.key() + "' of the shared file");
      }
    });
  }

  /// The definition `name` seen from `scope`: innermost file first, then the shared file.
  const NamedDef* find_named(const std::string& section, const std::string& name, const std::string& scope,
                             bool outward) {
    // From scope "house.closet" the search tries that scope, then "house", then the file's own
    // empty scope, and finally the shared file. Definitions in the shared file skip the first
    // steps, so they cannot depend on the scene that happens to use them.
    if (scope != kSharedScope) {
      for (std::string s = scope;; s = parent_scope(s)) {
        auto it = named_.find({section, s, name});
        if (it != named_.end()) return &it->second;
        if (s.empty() || !outward) break;
      }
      load_shared();
    }
    auto it = named_.find({section, kSharedScope, name});
    return it == named_.end() ? nullptr : &it->second;
  }

  std::string no_such_named(std::string_view section, std::string_view name) const {
    // Drops a final "s" to name one entry: for "materials" the message begins with "no material
    // named".
    return "no " + std::string(section.substr(0, section.size() - (section.ends_with('s') ? 1 : 0))) + " named '" +
           std::string(name) + "' (defined in a file's \"" + std::string(section) + "\" or in scenes/" + kSharedFile +
           ")";
  }

  /// A definition with its bases applied ({"base": "Wood", "color": ...}).
  std::optional<nlohmann::json> flatten(const NamedDef& def, std::string& why, int depth) {
    if (!def.value.is_object() || !def.value.contains("base")) return def.value;
    // Bases that lead back to one another, such as A on B and B on A, would recurse forever. The
    // limit stops them and also refuses an honest chain with more than 16 steps.
    if (depth > 16) {
      why = "'" + def.name + "' is based on itself through its bases";
      return std::nullopt;
    }
    const auto& base = def.value["base"];
    if (!base.is_string()) {
      why = "the base of '" + def.name + "' is not a name";
      return std::nullopt;
    }
    const std::string b = base.get<std::string>();
    // A definition based on its own name refines the one further out.
    const NamedDef* under = nullptr;
    // A base with a different name is searched from the definition's own scope. For the same name
    // that search would find the definition itself, so it starts one scope further out: from
    // "house" to the file, or from the file to the shared definitions. In the shared scope nothing
    // lies further out, and the base is reported as not found.
    if (b != def.name)
      under = find_named(def.section, b, def.scope, true);
    else if (def.scope != kSharedScope)
      under = def.scope.empty() ? find_named(def.section, b, kSharedScope, true)
                                : find_named(def.section, b, parent_scope(def.scope), true);
    if (!under) {
      why = no_such_named(def.section, b);
      return std::nullopt;
    }
    auto flat = flatten(*under, why, depth + 1);
    if (!flat) return std::nullopt;
    nlohmann::json changes = def.value;
    changes.erase("base");
    // Keys of the definition replace those of the base: {"a": 1, "b": 2} with the change {"b": 3}
    // gives {"a": 1, "b": 3}. This works on the top level, so a nested object is replaced whole
    // and not merged.
    if (flat->is_object()) flat->update(changes);
    return flat;
  }

  World& world_;
  Scene& scene_;
  // Maps the full dotted id to its object. These are the objects of this build, not the ones
  // already in the world.
  std::unordered_map<std::string, Object*> ids_;
  std::vector<Pending> pending_;
  std::string scope_;
  int anonymous_ = 0;
  bool stopped_ = false;
  bool shared_loaded_ = false;
  bool in_part_ = false;  ///< building a part's own objects, which may carry a scene_id
  std::vector<std::string> chain_;
  std::map<std::string, std::optional<nlohmann::json>> docs_;
  std::map<NamedKey, NamedDef> named_;
  std::set<std::string> parts_;
};

}  // namespace

// Registering a name a second time replaces the earlier reader.
void register_scene_section(const std::string& name, SectionReader reader) { sections()[name] = std::move(reader); }

namespace {

/// JSON values nested deeper than this (arrays in arrays, objects in objects) are refused: the
/// readers walk values recursively.
constexpr size_t kMaxJsonDepth = 128;

/// Builds the document like the library's own parser, but knows the JSON path of every value,
/// so a number out of range or a too deep value can be reported where it is.
class TrackingSax {
 public:
  using json = nlohmann::json;
  explicit TrackingSax(json& out) : dom_(out, false) {}

  bool null() { return value(dom_.null()); }
  bool boolean(bool v) { return value(dom_.boolean(v)); }
  bool number_integer(json::number_integer_t v) { return value(dom_.number_integer(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return value(dom_.number_float(v, s)); }
  bool string(json::string_t& v) { return value(dom_.string(v)); }
  bool binary(json::binary_t& v) { return value(dom_.binary(v)); }
  // The frame comes first: when the depth limit refuses it, the DOM builder is not called and the
  // document gets no deeper.
  bool start_object(std::size_t n) { return enter(false) && dom_.start_object(n); }
  bool key(json::string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return leave() && dom_.end_object(); }
  bool start_array(std::size_t n) { return enter(true) && dom_.start_array(n); }
  bool end_array() { return leave() && dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    error_position = position;
    error_token = token;
    error_what = ex.what();
    error_id = ex.id;
    // The path is taken at once, while the frames still describe the value that failed.
    error_path = pointer();
    return false;
  }

  /// The JSON pointer of the value being read.
  std::string pointer() const {
    std::string p;
    for (const Frame& f : frames_) p += "/" + (f.array ? std::to_string(f.index) : f.key);
    return p;
  }

  bool too_deep = false;
  std::string too_deep_path;
  size_t error_position = 0;
  int error_id = 0;
  std::string error_token, error_what, error_path;

 private:
  struct Frame {
    bool array;
    size_t index = 0;
    std::string key;
  };
  bool value(bool ok) {
    // An array index moves on after a value is complete, so during reading it names the current
    // one. An error at the number in {"objects": [{"x": 1e400}]} gives "/objects/0/x".
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return ok;
  }
  bool enter(bool array) {
    if (frames_.size() >= kMaxJsonDepth) {
      too_deep = true;
      too_deep_path = pointer();
      return false;
    }
    frames_.push_back({array, 0, {}});
    return true;
  }
  bool leave() {
    // The closed container is itself an element of whatever holds it, so it is counted after its
    // own frame is gone.
    frames_.pop_back();
    return value(true);
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

}  // namespace

bool parse_json_text(std::string_view text, const std::string& file, nlohmann::json& out,
                     std::vector<Problem>& problems) {
  // Turns a byte offset into a line and column a person can find.
  auto place = [&](size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return engine::format("line {}, column {}", line, column);
  };
  nlohmann::json doc;
  TrackingSax sax(doc);
  bool ok = false;
  try {
    // The last two arguments demand that nothing follows the document and allow comments in it.
    ok = nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true, true);
  } catch (const std::exception& e) {
    problems.push_back({file, "", std::string("not valid JSON: ") + e.what()});
    return false;
  }
  if (ok) {
    // `out` is assigned on success alone, so a failed parse leaves the caller's value as it was.
    out = std::move(doc);
    return true;
  }
  // Tested first, because stopping for depth does not go through parse_error and leaves the other
  // error members unset.
  if (sax.too_deep) {
    problems.push_back({file, sax.too_deep_path.empty() ? "/" : sax.too_deep_path,
                        engine::format("values nested deeper than {} levels", kMaxJsonDepth)});
    return false;
  }
  // This is the library's id for a number overflow. The text is searched backwards from the error
  // position to find where the number starts; if it is not found, the place falls back to the end
  // of the text.
  if (sax.error_id == 406) {
    // A number outside the double range ("1e400"): a bad value, reported where it is.
    problems.push_back({file, sax.error_path.empty() ? "/" : sax.error_path,
                        engine::format("the number {} is out of range ({})", sax.error_token,
                                       place(std::min(text.rfind(sax.error_token, sax.error_position), text.size())))});
    return false;
  }
  std::string what = sax.error_what;
  const size_t colon = what.rfind(": ");
  if (colon != std::string::npos) what = what.substr(colon + 2);
  // Broken syntax has no dependable JSON path, so the line and column take its place in the
  // problem.
  problems.push_back({file, place(sax.error_position), "not valid JSON: " + what});
  return false;
}

SceneReadResult read_scene_text(World& world, Scene& scene, std::string_view text, const std::string& file,
                                bool wake) {
  SceneReadResult result;
  nlohmann::json doc;
  // Text that does not parse, or whose root is not an object, returns before any object is made
  // and leaves the world's order unmarked.
  if (!parse_json_text(text, file, doc, result.problems)) return result;
  Builder b(world, scene);
  b.file = file;
  if (!doc.is_object()) {
    b.error("a scene file is an object with an \"objects\" array");
    result.problems = std::move(b.problems);
    return result;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // Objects and parts wait until the loop is done, so the scene's named definitions and settings
    // are in place before anything is built. A section reader run from this loop cannot find scene
    // objects through its context, as there are none yet.
    if (it.key() == "objects" || it.key() == "parts") continue;
    if (b.read_named_section(it.key(), it.value(), "")) continue;
    PathScope s(b, it.key());
    auto reader = sections().find(it.key());
    if (reader == sections().end()) {
      b.error("unknown section '" + it.key() + "'");
      continue;
    }
    scene.set_section(it.key(), it.value());
    reader->second(world, scene, it.value(), b);
  }
  if (doc.contains("objects")) {
    PathScope s(b, "objects");
    b.build_children(doc["objects"], nullptr, "", 0);
  }
  if (doc.contains("parts")) b.build_parts(doc["parts"]);
  // Runs after both objects and parts, so a field in the scene can refer to an object that a part
  // brings in, and the other way round.
  b.apply_fields();
  result.objects = b.object_count;
  result.problems = std::move(b.problems);
  // Waking follows the field pass, so components start with their values and references set. With
  // `wake` false this step is left to the caller.
  if (wake) {
    for (Object* root : b.roots) ObjectBuilding::wake(*root);
  }
  world.mark_order_dirty();
  return result;
}

Object* instantiate_prefab(World& world, std::string_view prefab, Object* parent) {
  // The new objects join the parent's scene, or the active scene when there is no parent.
  Scene& scene = parent ? parent->scene() : world.scenes().active();
  Builder b(world, scene);
  b.file = "instantiate";
  // The entry has no id, so the prefab's ids get a generated scope. Each call uses a new Builder,
  // so object_by_id finds just the objects made in this call.
  nlohmann::json entry = {{"prefab", std::string(prefab)}};
  Object* root = b.build_object(entry, parent, "", 0);
  b.apply_fields();
  // There is no result to carry problems here, so they are logged. A root may still be returned
  // after problems with some of its fields; null means that no usable root was built.
  for (const Problem& p : b.problems) log_error(p.text());
  if (root) {
    // `roots` lists parentless objects, so it is empty when a parent was given, and the new object
    // has to be woken directly.
    if (parent) {
      ObjectBuilding::wake(*root);
    } else {
      for (Object* r : b.roots) ObjectBuilding::wake(*r);
    }
  }
  world.mark_order_dirty();
  return root;
}

}  // namespace engine
