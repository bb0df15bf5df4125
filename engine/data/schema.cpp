/*
 * Does the run-time half of reflection: finds fields and methods by name, moves values between
 * JSON and an owner known only as a void pointer, and turns references, colours, layer masks and
 * asset names into values. A record read walks the JSON keys, finds the field for each and lets
 * its setter or value type store the value; nested records come back through the same functions.
 * Bad input is reported to the ReadContext and answered with false, so one bad field does not stop
 * the fields after it. Named record sections share one map, and a section is found only after its
 * type has registered it.
 */
#include "engine/data/schema.h"

#include "engine/core/format.h"

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/build_config.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

namespace engine {

// A property has an accessor and no address, so `get` is tried first. The const_cast is there
// because `address` takes a mutable owner; `to_json` then reads through a const pointer.
nlohmann::json FieldInfo::read(const void* owner) const {
  if (get) return get(owner);
  return type->to_json(address(const_cast<void*>(owner)));
}

// The setter wins over the address. A property declared without a setter has neither, and that is
// the case reported as "cannot be set".
bool FieldInfo::write(void* owner, const nlohmann::json& value, ReadContext& ctx) const {
  if (set) return set(owner, value, ctx);
  if (!address) {
    ctx.error("'" + name + "' cannot be set");
    return false;
  }
  return type->from_json(address(owner), value, ctx);
}

// Exact, case-sensitive match; the first of two equal names wins. The result points into `fields`,
// so it must not be kept across a change to that vector.
const FieldInfo* Schema::find_field(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* Schema::find_method(std::string_view method) const {
  for (const auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

// A method without parameters ignores `args`. For the others the arguments are converted first,
// and if one does not fit the method is not run: the problem lands in `ctx`, is logged below and
// makes the result false. An exception from the method stops here, so it does not reach the
// caller.
bool call_method(Component& component, std::string_view method, const nlohmann::json& args) {
  const Schema* schema = component.type().schema;
  const MethodInfo* m = schema ? schema->find_method(method) : nullptr;
  if (!m) {
    log_error("{} on '{}' has no method '{}'", component.type().name, component.object().name(), method);
    return false;
  }
  WorldReadContext ctx;
  ctx.file = engine::format("call {}.{}", component.type().name, method);
  bool threw = false;
  try {
    // Both paths need the pointer from `self_of`, not `&component` itself: the accessors cast a
    // void pointer straight to the owner type, and a base class subobject may lie at another
    // address than the whole object.
    if (m->params.empty())
      m->call0(schema->self_of(&component));
    else
      m->call(schema->self_of(&component), args, ctx);
  } catch (...) {
    report_hook_failure(component, m->name.c_str(), std::current_exception());
    threw = true;
  }
  // After an exception the hook report is the only message; problems gathered in `ctx` are
  // dropped.
  if (threw) return false;
  for (const auto& p : ctx.problems) log_error(p.text());
  return ctx.problems.empty();
}

namespace {
bool holds(const ValueType& type, void* value, const void* address, std::string& path);

// Depth-first search that builds the path as it goes. `mark` remembers the length before each try,
// so a field that does not match is cut off again and `path` is unchanged when the result is
// false. For the first element of an array field `Steps` in a record field `Intro`, the path grows
// as "Intro", "Intro.Steps", "Intro.Steps[0]".
bool find_holder(const Schema& schema, void* owner, const void* address, std::string& path) {
  for (const FieldInfo& f : schema.fields) {
    // Properties have no storage of their own to compare with.
    if (!f.address) continue;
    void* at = f.address(owner);
    const size_t mark = path.size();
    if (!path.empty()) path.push_back('.');
    path.append(f.name);
    if (holds(*f.type, at, address, path)) return true;
    path.resize(mark);
  }
  return false;
}

// True when `value` (of `type`) is `address` or holds it; appends the way in to `path`.
bool holds(const ValueType& type, void* value, const void* address, std::string& path) {
  // Compares where the reference itself is stored, not the object it refers to. Only references
  // can match; other leaves fall through to false.
  if (type.kind == ValueKind::ObjectRef || type.kind == ValueKind::ComponentRef) return value == address;
  if (const Schema* record = type.record()) return find_holder(*record, value, address, path);
  if (const ValueType* element = type.element()) {
    for (size_t i = 0, n = type.size(value); i < n; ++i) {
      const size_t mark = path.size();
      path.push_back('[');
      path.append(std::to_string(i));
      path.push_back(']');
      if (holds(*element, type.at(value, i), address, path)) return true;
      path.resize(mark);
    }
  }
  return false;
}
}  // namespace

std::string field_holding(const Schema& schema, void* owner, const void* address) {
  std::string path;
  return find_holder(schema, owner, address, path) ? path : std::string();
}

namespace detail {

// Scalars are shown with their value, while arrays and objects are only named, which keeps
// messages short however large the input is.
std::string json_kind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean (" + j.dump() + ")";
    case nlohmann::json::value_t::string: return "a text (" + j.dump() + ")";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number (" + j.dump() + ")";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Needs exactly `n` numbers. `out` is filled as the elements are checked, so a failure at element
// 2 has already overwritten 0 and 1; callers pass a scratch array and copy it on success.
bool read_floats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != n) {
    ctx.error(engine::format("expected a {} as an array of {} numbers, found {}", what, n, json_kind(j)));
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ctx.error(engine::format("expected a {}: element {} is {}", what, i, json_kind(j[i])));
      return false;
    }
    const double d = j[i].get<double>();
    // Checked while still a double, because converting a value beyond the float range is
    // undefined.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      ctx.error(engine::format("expected a {}: element {} ({}) is out of range for a float", what, i, j[i].dump()));
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// An object with the file id "door" gives "#door", or "#door/MeshView" when a type is passed.
// Without a file id the object's name is written, with no '#'.
nlohmann::json ref_to_json(const Object* o, const ComponentType* type) {
  if (!o) return nullptr;
  std::string s = o->file_id().empty() ? o->name() : "#" + o->file_id();
  if (type) s += "/" + type->name;
  return s;
}

// nullptr has two meanings, told apart by `ok`: true for a reference left empty on purpose (null
// or ""), false for one that could not be resolved. Callers must test `ok` before storing the
// result.
Object* resolve_object(const nlohmann::json& j, ReadContext& ctx, bool& ok) {
  ok = true;
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return nullptr;
  if (!j.is_string() || j.get<std::string>()[0] != '#') {
    ctx.error("expected a reference \"#id\", found " + json_kind(j));
    ok = false;
    return nullptr;
  }
  const std::string id = j.get<std::string>().substr(1);
  Object* o = ctx.object_by_id(id);
  if (!o) {
    ctx.error("unresolved reference '#" + id + "': no object has this id");
    ok = false;
  }
  return o;
}

Component* find_component(Object& o, const ComponentType& type) {
  for (size_t i = 0; i < o.component_count(); ++i) {
    Component& c = o.component(i);
    if (type.is_instance(c)) return &c;
  }
  return nullptr;
}

const ComponentType* component_type_named(std::string_view name) { return ComponentRegistry::get().find(name); }

// Splits "#door/DoorNew" into the id "door" and the type "DoorNew"; with no slash the whole text
// is the id and `want` supplies the type. True with a null `out` means an empty reference; after
// false, `out` is null as well.
bool read_component_ref(const nlohmann::json& j, ReadContext& ctx, const ComponentType* want, Component*& out) {
  out = nullptr;
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
  if (!j.is_string() || j.get<std::string>()[0] != '#') {
    ctx.error("expected a reference \"#id/Type\", found " + json_kind(j));
    return false;
  }
  const std::string text = j.get<std::string>().substr(1);
  const size_t slash = text.find('/');
  const std::string id = text.substr(0, slash);
  const std::string type_name = slash == std::string::npos ? "" : text.substr(slash + 1);
  Object* o = ctx.object_by_id(id);
  if (!o) {
    ctx.error("unresolved reference '#" + text + "': no object has the id '" + id + "'");
    return false;
  }
  const ComponentType* type = want;
  if (!type_name.empty()) {
    type = ComponentRegistry::get().find(type_name);
    if (!type) {
      ctx.error("unresolved reference '#" + text + "': there is no component type '" + type_name + "'");
      return false;
    }
  }
  // Reached with null only when the field takes any component and the text names no type, so there
  // is nothing to choose by.
  if (!type) {
    ctx.error("reference '#" + text + "' must name a component type: \"#" + id + "/Type\"");
    return false;
  }
  Component* c = nullptr;
  for (size_t i = 0; i < o->component_count() && !c; ++i) {
    Component& candidate = o->component(i);
    // A type written in the reference must match exactly, while the field's own type accepts
    // whatever `is_instance` does. The first match in component order is taken.
    if (type_name.empty() ? type->is_instance(candidate) : &candidate.type() == type) c = &candidate;
  }
  if (!c) {
    ctx.error("unresolved reference '#" + text + "': '" + id + "' has no " + type->name);
    return false;
  }
  // Only a named type can fail here; without a name the component was already chosen by `want`.
  if (want && !want->is_instance(*c)) {
    ctx.error("reference '#" + text + "' is a " + c->type().name + ", but this field needs a " + want->name);
    return false;
  }
  out = c;
  return true;
}

// `exists` is worked out by the caller and is also false for input that is not a string, so the
// kind of value is checked first to give the fitting message. Null clears the name.
bool read_asset_name(const nlohmann::json& j, ReadContext& ctx, std::string_view kind, bool exists, std::string& out) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_string()) {
    ctx.error(engine::format("expected the name of a {}, found {}", kind, json_kind(j)));
    return false;
  }
  if (!exists) {
    ctx.error(engine::format("unknown {} '{}'", kind, j.get<std::string>()));
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// `out` changes only on success. A number is taken as the bits themselves, and an empty list gives
// a mask of 0.
bool read_layer_mask(const nlohmann::json& j, LayerMask& out, ReadContext& ctx) {
  if (j.is_number_integer()) {
    out.bits = static_cast<uint32_t>(j.get<long long>());
    return true;
  }
  const BuildConfig* build = ctx.build();
  if (j.is_string() && j.get<std::string>() == "default") {
    out.bits = build ? build->default_layers() : 0xffffffffu;
    return true;
  }
  if (j.is_string() && j.get<std::string>() == "everything") {
    out.bits = 0xffffffffu;
    return true;
  }
  if (j.is_array()) {
    // Collected apart from `out`, so an unknown name late in the list leaves the old mask whole.
    // Layers with the indices 0 and 3 give 1 | 8 = 9.
    uint32_t bits = 0;
    for (const auto& e : j) {
      if (!e.is_string()) {
        ctx.error("expected layer names, found " + json_kind(e));
        return false;
      }
      // Without a build configuration no name can be looked up, so each one counts as unknown.
      const int i = build ? build->layer_index(e.get<std::string>()) : -1;
      if (i < 0) {
        ctx.error("unknown layer '" + e.get<std::string>() + "'");
        return false;
      }
      bits |= 1u << i;
    }
    out.bits = bits;
    return true;
  }
  ctx.error("expected a layer mask (a list of layer names, \"default\" or a number), found " + json_kind(j));
  return false;
}

// Written as a number, which `read_layer_mask` reads back to the same bits.
nlohmann::json layer_mask_to_json(LayerMask m) { return m.bits; }

// Writes runtime state and properties too, not only the fields meant for scene files.
nlohmann::json record_to_json(const Schema& schema, const void* owner) {
  nlohmann::json o = nlohmann::json::object();
  for (const auto& f : schema.fields) o[f.name] = f.read(owner);
  return o;
}

// Goes by the keys present, so fields the JSON leaves out keep their values. A bad or unknown key
// makes the result false, but the other keys are still written. nlohmann's default object is
// sorted by key, so setters run in that order and not in the order of the file.
bool record_from_json(const Schema& schema, void* owner, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.error("expected an object with the fields of " + schema.name + ", found " + json_kind(j));
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Opened before the lookup so that the unknown-field message carries the key in its path too.
    PathScope scope(ctx, it.key());
    const FieldInfo* f = schema.find_field(it.key());
    if (!f) {
      ctx.error("unknown field '" + it.key() + "' of " + schema.name);
      ok = false;
      continue;
    }
    if (!f->write(owner, it.value(), ctx)) ok = false;
  }
  return ok;
}

nlohmann::json Codec<Ref<Object>>::to(const Ref<Object>& r) { return ref_to_json(r.get(), nullptr); }

bool Codec<Ref<Object>>::from(Ref<Object>& r, const nlohmann::json& j, ReadContext& ctx) {
  bool ok = true;
  Object* o = resolve_object(j, ctx, ok);
  if (ok) r = o;
  return ok;
}

// "#ff8000" becomes v = 0xff8000, split into 255, 128 and 0 and divided by 255: red 1, green about
// 0.5, blue 0, alpha 1. With eight digits the shifts move up by 8 bits and the lowest byte is
// alpha. When stoul finds no number it throws, and the empty catch leads on to the common message.
bool Codec<Color>::from(Color& c, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      try {
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        if (s.size() == 7) {
          c = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
        } else {
          c = {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
        }
        return true;
      } catch (...) {
      }
    }
    ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + json_kind(j));
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Starts at 1 so that a colour of three numbers is opaque.
    float f[4] = {1, 1, 1, 1};
    if (!read_floats(j, f, j.size(), ctx, "colour")) return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }
  ctx.error("expected a colour ([r, g, b, a] or \"#rrggbb\"), found " + json_kind(j));
  return false;
}

}  // namespace detail

bool ValueType::append_json(void*, const nlohmann::json&, ReadContext& ctx) const {
  ctx.error("only an array can be added to, and this is " + type_name());
  return false;
}

namespace {
// Built on first call, so a type may register from a static initialiser in another source file
// whatever the initialisation order. `std::less<>` lets a string_view be looked up without making
// a string.
std::map<std::string, NamedRecordCheck, std::less<>>& named_records() {
  static std::map<std::string, NamedRecordCheck, std::less<>> m;
  return m;
}
}  // namespace

// Registering a section again replaces its check.
void register_named_records(std::string section, NamedRecordCheck check) {
  named_records()[std::move(section)] = std::move(check);
}

// The pointer stays valid when other sections are added, since map nodes do not move.
const NamedRecordCheck* named_records_of(std::string_view section) {
  auto it = named_records().find(section);
  return it == named_records().end() ? nullptr : &it->second;
}

}  // namespace engine
