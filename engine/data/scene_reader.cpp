#include "engine/data/scene_reader.h"

#include <filesystem>
#include "engine/core/format.h"
#include <map>
#include <unordered_map>

#include "engine/core/build_config.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace engine {

namespace {

std::map<std::string, SectionReader>& sections() {
  static std::map<std::string, SectionReader> s;
  return s;
}

constexpr int kMaxPrefabDepth = 8;

/// Builds objects from entries in two passes: first every object and component (so references
/// may point forward), then every field.
class Builder final : public ReadContext {
 public:
  Builder(World& world, Scene& scene) : world_(world), scene_(scene) {}

  Object* object_by_id(std::string_view id) override {
    // Innermost prefab scope first, then outward to the file's own ids.
    std::string scope = scope_;
    for (;;) {
      const std::string key = scope.empty() ? std::string(id) : scope + "." + std::string(id);
      auto it = ids_.find(key);
      if (it != ids_.end()) return it->second;
      if (scope.empty()) break;
      const size_t dot = scope.rfind('.');
      scope = dot == std::string::npos ? std::string() : scope.substr(0, dot);
    }
    return nullptr;
  }
  const BuildConfig* build() const override { return &world_.build(); }

  /// Builds one object entry (and its subtree); returns nullptr when the entry is unusable.
  Object* build_object(const nlohmann::json& e, Object* parent, const std::string& scope, int depth) {
    if (!e.is_object()) {
      error("expected an object entry, found " + detail::json_kind(e));
      return nullptr;
    }
    if (e.contains("prefab")) return build_prefab(e, parent, scope, depth);

    static const char* kKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                  "scale", "components", "children"};
    for (auto it = e.begin(); it != e.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) {
        PathScope s(*this, it.key());
        error("unknown key '" + it.key() + "' of an object (expected id, name, tag, layer, active, position, "
              "rotation, scale, components, children or prefab)");
      }
    }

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
    apply_object_fields(o, e);

    if (e.contains("components")) {
      PathScope s(*this, "components");
      const auto& list = e["components"];
      if (!list.is_array()) {
        error("expected an array of components, found " + detail::json_kind(list));
      } else {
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
    for (size_t i = 0; i < list.size(); ++i) {
      PathScope si(*this, i);
      build_object(list[i], parent, scope, depth);
    }
  }

  /// Second pass: every field of every component, then the overrides of prefab instances.
  void apply_fields() {
    const std::string own_file = file;
    for (const Pending& p : pending_) {
      scope_ = p.scope;
      base_path = p.path;
      file = p.file;
      const Schema& schema = *p.component->type().schema;
      void* self = schema.self_of(p.component);
      for (auto it = p.values.begin(); it != p.values.end(); ++it) {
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

  std::vector<Object*> roots;
  size_t object_count = 0;

 private:
  struct Pending {
    Component* component;
    nlohmann::json values;
    std::string path;
    std::string scope;
    std::string file;
  };

  Object& make_object(std::string name, Object* parent) {
    Object& o = ObjectBuilding::make(world_, scene_, parent, std::move(name));
    if (!parent) roots.push_back(&o);
    ++object_count;
    return o;
  }

  void register_id(const std::string& scope, const std::string& id, Object& o) {
    if (id.empty()) return;
    const std::string key = scope.empty() ? id : scope + "." + id;
    if (!ids_.emplace(key, &o).second) {
      error("duplicate id '" + key + "'");
      return;
    }
    o.set_file_id(key);
  }

  void apply_object_fields(Object& o, const nlohmann::json& e) {
    if (e.contains("tag")) {
      PathScope s(*this, "tag");
      std::string tag;
      if (detail::Codec<std::string>::from(tag, e["tag"], *this)) o.set_tag(std::move(tag));
    }
    if (e.contains("layer")) {
      PathScope s(*this, "layer");
      const auto& l = e["layer"];
      if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < kLayerCount) {
        o.set_layer(l.get<int>());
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
      if (sc.is_number())
        o.transform().set_local_scale(Vec3(sc.get<float>()));
      else if (detail::Codec<Vec3>::from(v, sc, *this))
        o.transform().set_local_scale(v);
    }
  }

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
    pending_.push_back({&made, c, path(), scope, file});
  }

  Object* build_prefab(const nlohmann::json& e, Object* parent, const std::string& scope, int depth) {
    PathScope sp(*this, "prefab");
    if (!e["prefab"].is_string()) {
      error("expected the prefab's file name, found " + detail::json_kind(e["prefab"]));
      return nullptr;
    }
    if (depth >= kMaxPrefabDepth) {
      error("prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " (does a prefab contain itself?)");
      return nullptr;
    }
    const std::string rel = e["prefab"].get<std::string>();
    const std::string prefab_file = (std::filesystem::path(world_.def().content_dir) / "scenes" / rel).string();
    auto text = read_text_file(prefab_file);
    if (!text) {
      error("cannot read the prefab file '" + prefab_file + "'");
      return nullptr;
    }
    nlohmann::json doc;
    std::vector<Problem> parse_problems;
    if (!parse_json_text(*text, prefab_file, doc, parse_problems)) {
      for (auto& p : parse_problems) problems.push_back(std::move(p));
      return nullptr;
    }

    std::string id;
    if (e.contains("id") && e["id"].is_string()) id = e["id"].get<std::string>();
    if (id.empty()) id = "prefab" + std::to_string(++anonymous_);
    const std::string inner_scope = scope.empty() ? id : scope + "." + id;

    // The prefab's own entries report problems in the prefab's file.
    const std::string outer_file = this->file;
    const std::string outer_base = base_path;
    this->file = prefab_file;
    base_path.clear();
    std::vector<std::string> saved_segments = take_segments();
    nlohmann::json root_entry = doc;
    root_entry.erase("id");  // the instance id names the root
    Object* root = build_object(root_entry, parent, inner_scope, depth + 1);
    restore_segments(std::move(saved_segments));
    this->file = outer_file;
    base_path = outer_base;
    if (!root) return nullptr;
    register_id(scope, id, *root);

    static const char* kKeys[] = {"prefab", "id", "name", "tag", "layer", "active", "position",
                                  "rotation", "scale", "overrides", "children"};
    for (auto it = e.begin(); it != e.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) error("unknown key '" + it.key() + "' of a prefab instance");
    }
    if (e.contains("name") && e["name"].is_string()) root->set_name(e["name"].get<std::string>());
    apply_object_fields(*root, e);

    if (e.contains("overrides")) {
      PathScope so(*this, "overrides");
      const auto& ov = e["overrides"];
      if (!ov.is_object()) {
        error("expected an object of overrides, found " + detail::json_kind(ov));
      } else {
        for (auto it = ov.begin(); it != ov.end(); ++it) {
          PathScope sk(*this, it.key());
          add_override(*root, inner_scope, it.key(), it.value());
        }
      }
    }
    if (e.contains("children")) {
      PathScope sc(*this, "children");
      build_children(e["children"], root, scope, depth);
    }
    return root;
  }

  /// "Type" targets a component of the prefab's root; "inner/Type" one of its object "inner".
  void add_override(Object& root, const std::string& inner_scope, const std::string& target,
                    const nlohmann::json& values) {
    const size_t slash = target.rfind('/');
    const std::string type_name = slash == std::string::npos ? target : target.substr(slash + 1);
    Object* o = &root;
    if (slash != std::string::npos) {
      auto it = ids_.find(inner_scope + "." + target.substr(0, slash));
      if (it == ids_.end()) {
        error("the prefab has no object with the id '" + target.substr(0, slash) + "'");
        return;
      }
      o = it->second;
    }
    const ComponentType* type = ComponentRegistry::get().find(type_name);
    Component* c = type ? o->get_component(*type) : nullptr;
    if (!c) {
      error("'" + o->name() + "' in the prefab has no " + type_name + " component");
      return;
    }
    if (!values.is_object()) {
      error("expected an object of fields, found " + detail::json_kind(values));
      return;
    }
    // Overrides resolve references in the prefab first ("#inner"), then outward.
    pending_.push_back({c, values, path(), inner_scope, file});
  }

  World& world_;
  Scene& scene_;
  std::unordered_map<std::string, Object*> ids_;
  std::vector<Pending> pending_;
  std::string scope_;
  int anonymous_ = 0;
};

}  // namespace

void register_scene_section(const std::string& name, SectionReader reader) { sections()[name] = std::move(reader); }

bool parse_json_text(std::string_view text, const std::string& file, nlohmann::json& out,
                     std::vector<Problem>& problems) {
  try {
    out = nlohmann::json::parse(text, nullptr, true, true);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    size_t line = 1, column = 1;
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    const size_t colon = what.rfind(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    problems.push_back({file, engine::format("line {}, column {}", line, column), "not valid JSON: " + what});
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number past the double range ("1e999") is refused as out of range, not as a parse error.
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    problems.push_back({file, "/", "not valid JSON: " + what});
    return false;
  }
}

SceneReadResult read_scene_text(World& world, Scene& scene, std::string_view text, const std::string& file,
                                bool wake) {
  SceneReadResult result;
  nlohmann::json doc;
  if (!parse_json_text(text, file, doc, result.problems)) return result;
  Builder b(world, scene);
  b.file = file;
  if (!doc.is_object()) {
    b.error("a scene file is an object with an \"objects\" array");
    result.problems = std::move(b.problems);
    return result;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "objects") continue;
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
  b.apply_fields();
  result.objects = b.object_count;
  result.problems = std::move(b.problems);
  if (wake) {
    for (Object* root : b.roots) ObjectBuilding::wake(*root);
  }
  world.mark_order_dirty();
  return result;
}

Object* instantiate_prefab(World& world, std::string_view prefab, Object* parent) {
  Scene& scene = parent ? parent->scene() : world.scenes().active();
  Builder b(world, scene);
  b.file = "instantiate";
  nlohmann::json entry = {{"prefab", std::string(prefab)}};
  Object* root = b.build_object(entry, parent, "", 0);
  b.apply_fields();
  for (const Problem& p : b.problems) log_error(p.text());
  if (root) {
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
