#include "engine/data/path.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/schema.h"

namespace engine {

nlohmann::json PathTarget::read() const {
  if (kind != Kind::Value) return nullptr;
  if (field) return field->read(owner);
  return type->to_json(address);
}

bool PathTarget::write(const nlohmann::json& value, ReadContext& ctx) const {
  if (kind != Kind::Value) {
    ctx.error("the path names an object or a component, not a value");
    return false;
  }
  if (field) return field->write(owner, value, ctx);
  return type->from_json(address, value, ctx);
}

namespace {

PathTarget fail(std::string why) {
  PathTarget t;
  t.error = std::move(why);
  return t;
}

/// The head: an object path, "#id", or a component type name.
PathTarget resolve_head(World& world, std::string_view head) {
  PathTarget t;
  if (head.empty()) return fail("the path is empty");
  if (head[0] == '#') {
    Object* o = world.find_by_file_id(head.substr(1));
    if (!o) return fail("no object has the id '" + std::string(head.substr(1)) + "'");
    t.kind = PathTarget::Kind::Object;
    t.object = o;
    return t;
  }
  if (head.find('/') == std::string_view::npos) {
    if (const ComponentType* type = ComponentRegistry::get().find(head)) {
      Component* found = nullptr;
      int count = 0;
      world.each_object([&](Object& o) {
        for (size_t i = 0; i < o.component_count(); ++i)
          if (&o.component(i).type() == type) {
            if (!found) found = &o.component(i);
            ++count;
          }
      });
      if (count == 0) return fail("no " + std::string(head) + " in the loaded scenes");
      if (count > 1)
        return fail(std::to_string(count) + " components of type " + std::string(head) +
                    " are loaded; name the object instead");
      t.kind = PathTarget::Kind::Component;
      t.component = found;
      t.object = &found->object();
      return t;
    }
  }
  Object* o = world.find(head);
  if (!o) return fail("no object at '" + std::string(head) + "'");
  t.kind = PathTarget::Kind::Object;
  t.object = o;
  return t;
}

}  // namespace

PathTarget follow_reference(const PathTarget& t) {
  if (t.kind != PathTarget::Kind::Value || !t.type) return t;
  if (t.type->kind != ValueKind::ObjectRef && t.type->kind != ValueKind::ComponentRef) return t;
  void* addr = t.field ? (t.field->address ? t.field->address(t.owner) : nullptr) : t.address;
  if (!addr) return t;
  Tracked* target = t.type->target(addr);
  PathTarget out;
  if (!target) return fail("the reference is empty");
  if (t.type->kind == ValueKind::ObjectRef) {
    out.kind = PathTarget::Kind::Object;
    out.object = static_cast<Object*>(target);
  } else {
    out.kind = PathTarget::Kind::Component;
    out.component = static_cast<Component*>(target);
    out.object = &out.component->object();
  }
  return out;
}

PathTarget resolve_path(World& world, std::string_view path) {
  // The head runs to the first '.' or '['; a file id may hold dots itself ("#level3.spawn", the
  // ids inside a prefab instance or a part), so "#a.b" takes the longest id that exists.
  size_t cut = path.find_first_of(".[");
  if (!path.empty() && path[0] == '#') {
    for (size_t next = cut; next != std::string_view::npos && path[next] == '.';) {
      next = path.find_first_of(".[", next + 1);
      if (world.find_by_file_id(path.substr(1, (next == std::string_view::npos ? path.size() : next) - 1)))
        cut = next;
    }
  }
  PathTarget t = resolve_head(world, path.substr(0, cut));
  if (!t) return t;
  std::string walked(path.substr(0, cut));
  size_t i = cut;
  while (i != std::string_view::npos && i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string_view::npos) return fail("missing ']' after '" + walked + "'");
      const std::string index_text(path.substr(i + 1, close - i - 1));
      size_t index = 0;
      try {
        index = std::stoul(index_text);
      } catch (...) {
        return fail("'" + index_text + "' is not an index (after '" + walked + "')");
      }
      if (t.kind != PathTarget::Kind::Value || !t.type || t.type->kind != ValueKind::Array)
        return fail("'" + walked + "' is not an array");
      void* array = t.field ? (t.field->address ? t.field->address(t.owner) : nullptr) : t.address;
      if (!array) return fail("'" + walked + "' cannot be indexed");
      const size_t size = t.type->size(array);
      if (index >= size)
        return fail("index " + index_text + " is outside '" + walked + "' (it has " + std::to_string(size) +
                    " elements)");
      PathTarget e;
      e.kind = PathTarget::Kind::Value;
      e.component = t.component;
      e.object = t.object;
      e.address = t.type->at(array, index);
      e.type = t.type->element();
      t = follow_reference(e);
      if (!t) return fail(t.error + " at '" + walked + "[" + index_text + "]'");
      walked += "[" + index_text + "]";
      i = close + 1;
      continue;
    }
    // '.name'
    const size_t next = path.find_first_of(".[", i + 1);
    const std::string name(path.substr(i + 1, next == std::string_view::npos ? std::string_view::npos : next - i - 1));
    if (t.kind == PathTarget::Kind::Object) {
      const ComponentType* type = ComponentRegistry::get().find(name);
      Component* c = type ? t.object->get_component(*type) : nullptr;
      if (!c) return fail("'" + walked + "' has no component " + name);
      t.kind = PathTarget::Kind::Component;
      t.component = c;
    } else {
      const Schema* schema = nullptr;
      void* owner = nullptr;
      if (t.kind == PathTarget::Kind::Component) {
        schema = t.component->type().schema;
        owner = schema->self_of(t.component);
      } else if (t.type && t.type->kind == ValueKind::Record) {
        schema = t.type->record();
        owner = t.field ? (t.field->address ? t.field->address(t.owner) : nullptr) : t.address;
      }
      if (!schema || !owner) return fail("'" + walked + "' has no fields");
      const FieldInfo* f = schema->find_field(name);
      if (!f) return fail(schema->name + " ('" + walked + "') has no field '" + name + "'");
      PathTarget v;
      v.kind = PathTarget::Kind::Value;
      v.object = t.object;
      v.component = t.component;
      v.owner = owner;
      v.field = f;
      v.type = f->type;
      // Follow references only when the path goes on past them.
      t = next == std::string_view::npos ? v : follow_reference(v);
      if (!t) return fail(t.error + " at '" + walked + "." + name + "'");
    }
    walked += "." + name;
    i = next;
  }
  return t;
}

bool split_last(std::string_view path, std::string& head, std::string& last) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= path.size()) return false;
  head = std::string(path.substr(0, dot));
  last = std::string(path.substr(dot + 1));
  return true;
}

bool values_match(const nlohmann::json& expected, const nlohmann::json& actual) {
  if (expected.is_number() && actual.is_number()) {
    const double e = expected.get<double>();
    const double a = actual.get<double>();
    if (e == a) return true;
    return std::abs(e - a) <= 1e-6 * std::max(std::abs(e), std::abs(a));
  }
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!values_match(expected[i], actual[i])) return false;
    return true;
  }
  return expected == actual;
}

}  // namespace engine
