/*
 * Finds an object, component or value in the loaded scenes from a text path, reads or writes it,
 * and compares values as JSON. `resolve_path` gets the head from `resolve_head`, then takes one
 * `.name` or `[index]` at a time, each step turning the current `PathTarget` into the next. A
 * target holds raw pointers into live objects, so use it before the tree or an array on its way
 * changes. Failures travel back as a target with `error` set, which is tested after each step that
 * can fail. `values_match` works on its own, with a comparison suited to what the numbers mean.
 */
#include "engine/data/path.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/schema.h"

namespace engine {

// An object or component reads as JSON null. For a value the order matters: a pose is computed
// from the object, a field goes through its own reader, and what is left is an array element,
// which has only an address and a type.
nlohmann::json PathTarget::read() const {
  if (kind != Kind::Value) return nullptr;
  if (pose) return pose(*object);
  if (field) return field->read(owner);
  return type->to_json(address);
}

bool PathTarget::write(const nlohmann::json& value, ReadContext& ctx) const {
  if (kind != Kind::Value) {
    ctx.error("the path names an object or a component, not a value");
    return false;
  }
  if (pose) {
    ctx.error("an object's pose is read only here; teleport moves an object");
    return false;
  }
  if (field) return field->write(owner, value, ctx);
  return type->from_json(address, value, ctx);
}

namespace {

/// A float as the shortest decimal that reads back as it, so a found value shows as 90 rather
/// than 89.99999237060547, and -0 as 0.
double tidy(float f) {
  char text[32];
  // The result is not tested because the shortest form of a float is far below 31 characters. The
  // last byte is kept free for the terminator that `strtod` needs.
  const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
  *end = '\0';
  // Parsed as a double on purpose: 0.1f widened directly is 0.10000000149011612, while its text
  // "0.1" gives the double that prints as 0.1.
  const double d = std::strtod(text, nullptr);
  return d == 0 ? 0.0 : d;  // no "-0.0" in a message
}

nlohmann::json numbers(Vec3 v) { return nlohmann::json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }
nlohmann::json numbers(Quat q) { return nlohmann::json::array({tidy(q.x), tidy(q.y), tidy(q.z), tidy(q.w)}); }

struct PoseValue {
  const char* name;
  nlohmann::json (*read)(const Object&);
  NumberMeaning meaning;
};

// What a player sees of an object's place; the scene file's `rotation` is `local_euler`.
const PoseValue kPoseValues[] = {
    {"position", [](const Object& o) { return numbers(o.transform().position()); }, NumberMeaning::Plain},
    {"local_position", [](const Object& o) { return numbers(o.transform().local_position()); }, NumberMeaning::Plain},
    {"rotation", [](const Object& o) { return numbers(o.transform().rotation()); }, NumberMeaning::Quaternion},
    {"local_rotation", [](const Object& o) { return numbers(o.transform().local_rotation()); },
     NumberMeaning::Quaternion},
    {"euler", [](const Object& o) { return numbers(o.transform().euler_angles()); }, NumberMeaning::Degrees},
    {"local_euler", [](const Object& o) { return numbers(o.transform().local_euler_angles()); },
     NumberMeaning::Degrees},
    {"scale", [](const Object& o) { return numbers(o.transform().lossy_scale()); }, NumberMeaning::Plain},
    {"local_scale", [](const Object& o) { return numbers(o.transform().local_scale()); }, NumberMeaning::Plain},
};

const PoseValue* find_pose_value(std::string_view name) {
  for (const PoseValue& p : kPoseValues)
    if (name == p.name) return &p;
  return nullptr;
}

// A pose is computed and has no storage, so `field`, `address` and `type` stay unset. That also
// ends the path: a further `.x` or `[0]` finds no type and fails.
PathTarget pose_of(Object& object, Component* component, const PoseValue& p) {
  PathTarget v;
  v.kind = PathTarget::Kind::Value;
  v.object = &object;
  v.component = component;
  v.pose = p.read;
  v.meaning = p.meaning;
  return v;
}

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
    // A registered type name wins over a root object of the same name, and if no such component is
    // loaded the path fails instead of trying the object. A head with a slash skips this and is
    // always an object path.
    if (const ComponentType* type = ComponentRegistry::get().find(head)) {
      Component* found = nullptr;
      int count = 0;
      // The walk goes on past the first hit to count them all, since a type name is accepted only
      // when it means one component. Inactive objects count too, and a derived type does not match
      // its base.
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

// Swaps a reference for the object or component it points to. Anything else comes back unchanged,
// and so does a reference whose field has no `address`. An empty reference gives a failed target,
// to which the caller adds the place in the path.
PathTarget follow_reference(const PathTarget& t) {
  if (t.kind != PathTarget::Kind::Value || !t.type) return t;
  if (t.type->kind != ValueKind::ObjectRef && t.type->kind != ValueKind::ComponentRef) return t;
  void* addr = t.field ? (t.field->address ? t.field->address(t.owner) : nullptr) : t.address;
  if (!addr) return t;
  Tracked* target = t.type->target(addr);
  PathTarget out;
  if (!target) return fail("the reference is empty");
  // `target()` returns the shared base `Tracked`, so the kind of the reference decides which
  // downcast is valid.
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
  // The head runs to the first '.' or '['; an id may hold dots itself (a prefab's inner ids are
  // "instance.id"), so "#a.b.c" takes the longest "#a.b" that is an id.
  size_t cut = path.find_first_of(".[");
  if (!path.empty() && path[0] == '#') {
    // A miss does not stop the loop, so the longest id wins. For "#a.b.c" `cut` starts at 2; the
    // next stop is 4, which tries "a.b", and then the end, which tries "a.b.c". A '[' ends the
    // search, after the text before it has been tried.
    for (size_t next = cut; next != std::string_view::npos && path[next] == '.';) {
      next = path.find_first_of(".[", next + 1);
      if (world.find_by_file_id(path.substr(1, (next == std::string_view::npos ? path.size() : next) - 1)))
        cut = next;
    }
  }
  PathTarget t = resolve_head(world, path.substr(0, cut));
  if (!t) return t;
  // The part resolved so far, kept only for error messages.
  std::string walked(path.substr(0, cut));
  size_t i = cut;
  while (i != std::string_view::npos && i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string_view::npos) return fail("missing ']' after '" + walked + "'");
      const std::string index_text(path.substr(i + 1, close - i - 1));
      size_t index = 0;
      try {
        // `stoul` throws on empty text, on letters and on numbers too large for it. "-1" does not
        // throw but wraps to a huge index, which the size check below turns down.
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
      // Starts from a blank target because `read` and `write` prefer `field` to `address`: a
      // `field` left over from the array would stand for the whole array instead of this element.
      PathTarget e;
      e.kind = PathTarget::Kind::Value;
      e.component = t.component;
      e.object = t.object;
      e.address = t.type->at(array, index);
      e.type = t.type->element();
      if (e.type->kind == ValueKind::Rotation) e.meaning = NumberMeaning::Degrees;
      // An element that is a reference is followed even at the end of the path, unlike a field,
      // which stays a value there.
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
      // On an object the pose names come before component types. On a component, further down, its
      // own fields come before the pose names.
      if (const PoseValue* p = find_pose_value(name)) {
        t = pose_of(*t.object, nullptr, *p);
        walked += "." + name;
        i = next;
        continue;
      }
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
      // Plain values, poses and references that could not be followed end up here when the path
      // goes on past them.
      if (!schema || !owner) return fail("'" + walked + "' has no fields");
      const FieldInfo* f = schema->find_field(name);
      // A component stands for its object's pose too (`LevelManager.spawn.position`).
      const PoseValue* p = f || t.kind != PathTarget::Kind::Component ? nullptr : find_pose_value(name);
      if (p) {
        t = pose_of(*t.object, t.component, *p);
        walked += "." + name;
        i = next;
        continue;
      }
      if (!f) return fail(schema->name + " ('" + walked + "') has no field '" + name + "'");
      PathTarget v;
      v.kind = PathTarget::Kind::Value;
      v.object = t.object;
      v.component = t.component;
      v.owner = owner;
      v.field = f;
      v.type = f->type;
      if (f->type->kind == ValueKind::Rotation) v.meaning = NumberMeaning::Degrees;
      // Follow references only when the path goes on past them.
      t = next == std::string_view::npos ? v : follow_reference(v);
      if (!t) return fail(t.error + " at '" + walked + "." + name + "'");
    }
    walked += "." + name;
    i = next;
  }
  return t;
}

// Cuts at the last dot: "a.b.c" gives "a.b" and "c", and "a.list[2]" gives "a" and "list[2]". With
// no dot, or nothing before or after it, the result is false and both outputs keep their old
// contents.
bool split_last(std::string_view path, std::string& head, std::string& last) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= path.size()) return false;
  head = std::string(path.substr(0, dot));
  last = std::string(path.substr(dot + 1));
  return true;
}

namespace {

bool numbers_match(double e, double a, const MatchRule& rule) {
  // An infinity or a NaN is a value of its own, never "close" to another.
  if (!std::isfinite(e) || !std::isfinite(a)) return e == a || (std::isnan(e) && std::isnan(a));
  // `remainder` takes the short way round the circle: expected 1 and found 359 differ by 2, not by
  // -358.
  const double diff = rule.meaning == NumberMeaning::Degrees ? std::remainder(e - a, 360.0) : e - a;
  if (rule.tolerance >= 0) return std::abs(diff) <= rule.tolerance;
  if (diff == 0) return true;
  // Relative to the found angle taken nearest the expected one, so 0 and 359.9999 compare as
  // closely as 0 and -0.0001.
  const double near = e - diff;
  // With a negative `tolerance` the limit is a millionth of the larger value: for 90, 90.00005
  // passes (limit about 0.00009) and 90.0001 does not. Near an expected 0 the limit shrinks with
  // the difference, so small errors there need an explicit tolerance.
  return std::abs(diff) <= 1e-6 * std::max(std::abs(e), std::abs(near));
}

bool match(const nlohmann::json& expected, const nlohmann::json& actual, const MatchRule& rule) {
  if (expected.is_number() && actual.is_number())
    return numbers_match(expected.get<double>(), actual.get<double>(), rule);
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!match(expected[i], actual[i], rule)) return false;
    return true;
  }
  // Strings, booleans, objects and mixed kinds must be equal; numbers inside a JSON object get no
  // tolerance.
  return expected == actual;
}

}  // namespace

bool values_match(const nlohmann::json& expected, const nlohmann::json& actual, const MatchRule& rule) {
  if (rule.meaning != NumberMeaning::Quaternion || !actual.is_array()) return match(expected, actual, rule);
  MatchRule plain = rule;
  plain.meaning = NumberMeaning::Plain;
  if (match(expected, actual, plain)) return true;
  // A quaternion and its negative are the same rotation, so (0, 0, 0, 1) must match (0, 0, 0, -1).
  // The signs flip together, which is why the whole array is negated and compared again instead of
  // ignoring the sign of each number.
  nlohmann::json negated = nlohmann::json::array();
  for (const auto& n : actual) {
    if (!n.is_number()) return false;
    negated.push_back(-n.get<double>());
  }
  return match(expected, negated, plain);
}

}  // namespace engine
