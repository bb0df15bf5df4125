/*
 * Builds the scenes of a build list in a world of its own and gathers what is wrong with them,
 * without running a frame. `check_build` reads each scene, hands it to `check_loaded_scene` for
 * its fields and delayed calls, then applies the rules that component types set for a scene or for
 * the whole build. Field values are visited by two functions that call each other: `walk_field`
 * applies the field's own rule and `walk` goes down by type. Problems are appended to one list and
 * the loop goes on, so an unreadable scene does not hide the problems of the next.
 */
#include "engine/data/checker.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/binding.h"
#include "engine/data/scene_reader.h"
#include "engine/data/schema.h"

namespace engine {

namespace {

void walk(const ValueType& type, void* value, const std::string& where, const std::string& file,
          std::vector<Problem>& problems);

/// Reports a required reference (or an element of a required array of them) left unset.
void check_required(const FieldInfo& f, void* value, const std::string& where, const std::string& file,
                    std::vector<Problem>& problems) {
  const ValueType& type = *f.type;
  auto unset = [&](const ValueType& leaf, const void* v, const std::string& at) {
    if (!leaf.target(v))
      problems.push_back({file, at, "required field '" + f.name + "' (" + leaf.type_name() + ") is not set"});
  };
  // An array is checked slot by slot, so an empty one passes: only slots that exist have to be
  // filled. If the second of three is unset, the report names `where[1]`.
  if (const ValueType* element = type.element()) {
    for (size_t i = 0, n = type.size(value); i < n; ++i)
      unset(*element, type.at(value, i), where + "[" + std::to_string(i) + "]");
  } else {
    unset(type, value, where);
  }
}

void walk_field(const FieldInfo& f, void* value, const std::string& where, const std::string& file,
                std::vector<Problem>& problems) {
  // Being required is a property of the field, not of its type, so it is tested here, before
  // `walk` goes on without the field's info.
  if (f.use == RefUse::Required) check_required(f, value, where, file, problems);
  walk(*f.type, value, where, file, problems);
}

/// Walks a value for bindings that cannot be called and required references left unset.
void walk(const ValueType& type, void* value, const std::string& where, const std::string& file,
          std::vector<Problem>& problems) {
  // Types are told apart by address. This test comes before the record branch and returns, because
  // walking a binding field by field would never ask it for its `problem()`.
  if (&type == &value_type_of<Binding>()) {
    const std::string why = static_cast<Binding*>(value)->problem();
    if (!why.empty()) problems.push_back({file, where, "binding: " + why});
    return;
  }
  if (type.kind == ValueKind::Array) {
    const size_t n = type.size(value);
    for (size_t i = 0; i < n; ++i)
      walk(*type.element(), type.at(value, i), where + "[" + std::to_string(i) + "]", file, problems);
  } else if (type.kind == ValueKind::Record) {
    // A field without an `address` function gives no pointer to go down into, so it is passed
    // over. Kinds other than arrays and records end the recursion.
    for (const FieldInfo& f : type.record()->fields)
      if (f.address) walk_field(f, f.address(value), where + "." + f.name, file, problems);
  }
}

}  // namespace

void check_loaded_scene(Scene& scene, const std::string& file, std::vector<Problem>& problems) {
  for (size_t r = 0; r < scene.root_count(); ++r) {
    scene.root(r).visit([&](Object& o) {
      for (size_t i = 0; i < o.component_count(); ++i) {
        Component& c = o.component(i);
        const Schema& s = *c.type().schema;
        const std::string where = object_path(o) + "." + s.name;
        for (const std::string& name : s.delayed_calls) {
          const MethodInfo* m = s.find_method(name);
          if (!m)
            problems.push_back({file, where, "calls '" + name + "' later, but " + s.name + " has no such method"});
          else if (!m->params.empty())
            problems.push_back({file, where, "calls '" + name + "' later, but it takes arguments"});
        }
        // The accessors take an untyped pointer, so it must be the one the schema hands out: a
        // `Component*` turned into `void*` need not equal the address of the derived object.
        void* self = s.self_of(&c);
        for (const FieldInfo& f : s.fields)
          if (f.address) walk_field(f, f.address(self), where + "." + f.name, file, problems);
      }
    });
  }
}

CheckReport check_build(const std::string& content_dir, const BuildConfig& build) {
  CheckReport report;
  WorldDef def;
  def.content_dir = content_dir;
  // As the newest world it is also what `World::current()` returns until this function ends, so
  // code that asks for the current world while scenes are built gets this one.
  World world(def);  // no systems: nothing runs, scenes are only built
  world.set_build_config(build);
  std::map<const ComponentType*, std::vector<std::string>> holders;
  for (size_t i = 0; i < build.scenes.size(); ++i) {
    const std::string file = (std::filesystem::path(content_dir) / build.scenes[i].file).string();
    Scene& scene = world.scenes().make_empty(build.scenes[i].name);
    auto text = read_text_file(file);
    // Counted before the text is tested, so `scenes` includes the unreadable ones, which add no
    // objects.
    ++report.scenes;
    if (!text) {
      report.problems.push_back({file, "", "cannot read the scene file (scene " + std::to_string(i) + ", '" +
                                               build.scenes[i].name + "')"});
      continue;
    }
    SceneReadResult r = read_scene_text(world, scene, *text, file, false);
    report.objects += static_cast<int>(r.objects);
    for (auto& p : r.problems) report.problems.push_back(std::move(p));
    // Runs even when reading reported problems, over whatever was built, so one pass shows both
    // kinds.
    check_loaded_scene(scene, file, report.problems);
    for (size_t root = 0; root < scene.root_count(); ++root)
      scene.root(root).visit([&](Object& o) {
        for (size_t k = 0; k < o.component_count(); ++k) {
          const Component& c = o.component(k);
          if (!c.type().warnings) continue;
          std::vector<std::string> said;
          c.type().warnings(c, said);
          for (auto& w : said) report.warnings.push_back({file, object_path(o) + "." + c.type().name, std::move(w)});
        }
      });
    // Holds each type once per scene, so `holders` counts scenes and not components. A type placed
    // twice in scene A alone is fine here; one in A and one in B is reported as "A, B".
    std::vector<const ComponentType*> seen;
    for (size_t root = 0; root < scene.root_count(); ++root)
      scene.root(root).visit([&](Object& o) {
        for (size_t k = 0; k < o.component_count(); ++k) {
          const ComponentType& t = o.component(k).type();
          if (t.sample_only)
            report.problems.push_back({file, object_path(o) + "." + t.name,
                                       t.name + " is a sample's component (samples/); the game's scenes may not use it"});
          if (t.once_per_build && std::find(seen.begin(), seen.end(), &t) == seen.end()) seen.push_back(&t);
        }
      });
    for (const ComponentType* t : seen) holders[t].push_back(build.scenes[i].name);
  }
  for (const auto& [type, names] : holders) {
    if (names.size() < 2) continue;
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    // The clash belongs to no single scene, so it is filed under the build list.
    report.problems.push_back({"config/build.json", "/scenes",
                               type->name + " may be placed in only one scene of the build, but " + list + " hold one"});
  }
  return report;
}

}  // namespace engine
