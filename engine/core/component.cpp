/*
 * Holds the parts of a component that need its object, its world or its schema. Enabling and
 * disabling keep the world's live state in step with the hooks, and a hook's exception is logged
 * without reaching the caller. Delayed calls by name or by member pointer are both resolved to a
 * MethodInfo, which the world's scheduler then uses to run, find and cancel them. Routines are
 * handed to the world in the same way.
 */
#include "engine/core/component.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/schema.h"

namespace engine {

Component::~Component() = default;

void report_hook_failure(const Component& component, const char* hook, std::exception_ptr failure) {
  std::string what = "an unknown exception";
  std::string field;
  try {
    // Rethrowing is the way to learn the type of a stored exception. An empty reference also
    // carries its own address, which the schema matches to a field name.
    std::rethrow_exception(failure);
  } catch (const MissingReference& e) {
    what = e.what();
    const Schema* schema = component.type().schema;
    if (schema && e.ref())
      field = field_holding(*schema, schema->self_of(const_cast<Component*>(&component)), e.ref());
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::string path = object_path(component.object());
  if (!field.empty()) {
    log_error("{} on '{}', {}: field '{}' is empty: {}", component.type().name, path, hook, field, what);
  } else {
    log_error("{} on '{}', {}: {}", component.type().name, path, hook, what);
  }
}

void Component::warn_empty_optional(const void* ref, const std::type_info& type) const {
  // Once per component and field: a frame hook would otherwise repeat it every frame.
  static std::set<std::tuple<uint32_t, uint32_t, const void*>> warned;
  // The generation is part of the key, so a new component that reuses a handle index still gets
  // its own warning.
  if (!warned.emplace(handle().index, handle().generation, ref).second) return;
  const Schema* schema = type_->schema;
  const std::string field = schema ? field_holding(*schema, schema->self_of(const_cast<Component*>(this)), ref) : "";
  log_warning("{} on '{}': {} is empty; skipped", type_->name, object_path(*object_),
              field.empty() ? "an optional reference to a " + ref_type_name(type)
                            : "optional reference '" + field + "'");
}

// object_ starts out null, so neither this nor anything that goes through world() can be used in a
// component's constructor.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, but no hook runs for a component that is not created yet or sits
  // in an inactive object.
  if (!created_ || !object_->active_in_hierarchy()) return;
  if (enabled) {
    if (destroying_ || live_) return;
    // The world is told before the hook runs. A hook that throws is only logged, so the live state
    // is already right and a first start is still queued.
    world().set_live(*this, true);
    guarded(*this, "on_enable", [this] { on_enable(); });
    if (!started_) world().queue_start(*this);
  } else if (live_) {
    world().set_live(*this, false);
    guarded(*this, "on_disable", [this] { on_disable(); });
  }
}

namespace {
// Finds a method that can be called later by name, or logs why not and returns nullptr; the
// callers then schedule nothing.
const MethodInfo* delayed_method(const Component& c, std::string_view method) {
  const MethodInfo* m = c.type().schema ? c.type().schema->find_method(method) : nullptr;
  if (!m) {
    log_error("{} on '{}' has no method '{}' to call later", c.type().name, c.object().name(), method);
    return nullptr;
  }
  if (!m->call0) {
    log_error("{}.{} takes arguments and cannot be called later by name", c.type().name, method);
    return nullptr;
  }
  return m;
}
}  // namespace

void Component::invoke(std::string_view method, float delay) {
  // A negative delay counts as 0: at game time 12, a delay of -2 is due at 12. The interval of -1
  // marks a single call.
  if (const MethodInfo* m = delayed_method(*this, method))
    world().scheduler().add(*this, *m, world().clock().time + std::max(delay, 0.0f), -1.0f);
}

void Component::invoke_repeating(std::string_view method, float delay, float interval) {
  // Clamping the interval to 0 keeps a negative one from turning the repeating call into a single
  // one.
  if (const MethodInfo* m = delayed_method(*this, method))
    world().scheduler().add(*this, *m, world().clock().time + std::max(delay, 0.0f), std::max(interval, 0.0f));
}

namespace {
// Methods called by member pointer that their type's schema does not list, made once each.
std::map<std::pair<const ComponentType*, MemberKey>, std::unique_ptr<MethodInfo>>& unlisted_methods() {
  // Nothing erases from this map and each MethodInfo is on the heap, so its address stays valid as
  // the map grows. The component type is in the key because methods of different types can have
  // the same pointer bytes.
  static std::map<std::pair<const ComponentType*, MemberKey>, std::unique_ptr<MethodInfo>> methods;
  return methods;
}
}  // namespace

const MethodInfo* Component::member_method(const MemberKey& key) const {
  // The schema is searched first, so a call by pointer gets the same MethodInfo as a call by name
  // and each can cancel the other.
  if (const Schema* schema = type_->schema)
    for (const MethodInfo& m : schema->methods)
      if (m.has_member && m.member == key) return &m;
  const auto& unlisted = unlisted_methods();
  const auto it = unlisted.find({type_, key});
  return it == unlisted.end() ? nullptr : it->second.get();
}

void Component::invoke_member(const MemberKey& key, std::function<void(Component&)> call, float delay,
                              float interval) {
  const MethodInfo* m = member_method(key);
  if (!m) {
    auto made = std::make_unique<MethodInfo>();
    made->name = "a method called later";
    // One entry serves every component of this type: the stored call takes the component as an
    // argument and captures only the method pointer.
    made->call_component = std::move(call);
    m = made.get();
    unlisted_methods()[{type_, key}] = std::move(made);
  }
  // The interval goes through unchanged, since the templates in the header already pass -1 or a
  // value of at least 0.
  world().scheduler().add(*this, *m, world().clock().time + std::max(delay, 0.0f), interval);
}

void Component::cancel_method(const MethodInfo& method) { world().scheduler().cancel(*this, method); }
bool Component::method_pending(const MethodInfo& method) const { return world().scheduler().pending(*this, method); }

void Component::cancel_invokes() { world().scheduler().cancel(*this); }
void Component::cancel_invoke(std::string_view method) { world().scheduler().cancel(*this, method); }
bool Component::is_invoking(std::string_view method) const { return world().scheduler().pending(*this, method); }
bool Component::is_invoking() const { return world().scheduler().pending(*this); }

RoutineId Component::start_routine(Routine routine) {
  return world().routines().start(*this, std::move(routine), world().clock());
}
void Component::stop_routines() { world().routines().stop_all(*this); }
void Component::stop_routine(RoutineId id) { world().routines().stop(id); }

}  // namespace engine
