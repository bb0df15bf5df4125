#pragma once
/// The base of every component. The engine calls the hooks at fixed moments of the frame (see
/// World::frame): `on_create` when the component comes to life in an active object, then
/// `on_enable`; `on_start` once before its first frame; `on_frame`, `on_physics_step`,
/// `on_late_frame` while enabled in an active object; `on_disable` and `on_destroy` on the way
/// out; trigger and collision callbacks after each physics step.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/assert.h"
#include "engine/core/component_type.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class World;
struct MethodInfo;

/// A member function pointer's bytes: how a delayed call by member pointer finds the method in
/// the type's schema (and so its name).
using MemberKey = std::array<unsigned char, 2 * sizeof(void*)>;
template <class M>
MemberKey member_key(M member) {
  static_assert(std::is_member_function_pointer_v<M> && sizeof(M) <= sizeof(MemberKey));
  MemberKey key{};
  std::memcpy(key.data(), &member, sizeof member);
  return key;
}

/// Logs an exception that ended a hook, call or routine of `component`: its type, object
/// path and `hook`, and for an empty reference the field of the component that holds it.
void report_hook_failure(const Component& component, const char* hook, std::exception_ptr failure);
/// Runs `fn` (a hook or a call into game code) so that an exception ends only that call: it is
/// logged with the component and the hook's name.
template <class Fn>
void guarded(const Component& component, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    report_hook_failure(component, hook, std::current_exception());
  }
}

class Component;

/// `dynamic_cast<T*>(c)` for a component: an exact type is one pointer compare, and the answer for
/// a base class is found once per component type and remembered. Null for a null `c`.
template <class T>
T* component_cast(Component* c);
template <class T>
const T* component_cast(const Component* c) {
  return component_cast<T>(const_cast<Component*>(c));
}

class Component : public Tracked {
 public:
  virtual ~Component();

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const ComponentType& type() const { return *type_; }

  /// The `enabled` flag. Disabling calls `on_disable` (when the component was live) and stops
  /// the frame hooks; routines and delayed calls keep running.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  /// Enabled, in an active object, created and not being destroyed.
  bool is_live() const { return live_; }

  // ---- hooks ------------------------------------------------------------------------------
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_late_frame() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
  virtual void on_collision_enter(Collision& /*collision*/) {}

  // ---- delayed calls by method name (looked up in the schema) ------------------------------
  /// Calls `method` once after `delay` seconds of game time. A delay of 0 runs later in this
  /// very frame, even at time scale 0. An unknown name is logged as an error.
  void invoke(std::string_view method, float delay);
  /// Calls `method` after `delay`, then every `interval` seconds of game time.
  void invoke_repeating(std::string_view method, float delay, float interval);
  /// Cancels every pending delayed and repeating call of this component.
  void cancel_invokes();
  /// Cancels the pending calls of one method.
  void cancel_invoke(std::string_view method);
  bool is_invoking(std::string_view method) const;
  bool is_invoking() const;

  // ---- delayed calls by member pointer (checked by the compiler) ---------------------------
  /// Calls `method` (a method of this component's type, without arguments) once after `delay`
  /// seconds of game time, as `invoke(name, delay)` does: `invoke(&LevelManager::GameTimer, 1)`.
  /// A returned `Routine` is started. The same call by name and by pointer is one method: each
  /// cancels and reports the other.
  template <class T, class R>
  void invoke(R (T::*method)(), float delay) {
    invoke_member(member_key(method), bind_call(method), delay, -1.0f);
  }
  /// Calls `method` after `delay`, then every `interval` seconds of game time.
  template <class T, class R>
  void invoke_repeating(R (T::*method)(), float delay, float interval) {
    invoke_member(member_key(method), bind_call(method), delay, std::max(interval, 0.0f));
  }
  /// Cancels the pending calls of `method`.
  template <class T, class R>
  void cancel_invoke(R (T::*method)()) {
    if (const MethodInfo* m = member_method(member_key(method))) cancel_method(*m);
  }
  template <class T, class R>
  bool is_invoking(R (T::*method)()) const {
    const MethodInfo* m = member_method(member_key(method));
    return m && method_pending(*m);
  }

  // ---- references ---------------------------------------------------------------------------
  /// The target of an optional (presentation) reference held by this component, or nullptr
  /// when it is empty: the caller skips what it would have shown or played. The first time a
  /// reference of this component is found empty it is logged once as a warning, naming the
  /// component and the field.
  template <class T>
  T* optional_ref(const Ref<T>& ref) const {
    if (T* target = ref.get()) return target;
    warn_empty_optional(&ref, typeid(T));
    return nullptr;
  }

  // ---- timed routines ---------------------------------------------------------------------
  /// Runs `routine` now until its first wait; it resumes in step 6 of later frames. It belongs
  /// to this component: it survives the component being disabled and ends when the object is
  /// deactivated or destroyed.
  RoutineId start_routine(Routine routine);
  /// Stops every routine this component started.
  void stop_routines();
  void stop_routine(RoutineId id);

 private:
  friend class Object;
  friend class World;
  template <class T>
  friend T* component_cast(Component* c);
  void warn_empty_optional(const void* ref, const std::type_info& type) const;

  template <class T, class R>
  std::function<void(Component&)> bind_call(R (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "invoke(&T::method) needs a method of a component type");
    MORWICK_ASSERT(dynamic_cast<T*>(this), "invoke(&T::method): this component is not a T");
    return [method](Component& c) {
      T& self = dynamic_cast<T&>(c);
      if constexpr (std::is_same_v<R, Routine>) {
        c.start_routine((self.*method)());
      } else {
        (self.*method)();
      }
    };
  }
  void invoke_member(const MemberKey& key, std::function<void(Component&)> call, float delay, float interval);
  /// The method `key` names: the schema's (so it has its name), or one made for a method the
  /// schema does not list; nullptr when neither exists yet.
  const MethodInfo* member_method(const MemberKey& key) const;
  void cancel_method(const MethodInfo& method);
  bool method_pending(const MethodInfo& method) const;

  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;
  bool destroying_ = false;
  bool start_queued_ = false;
  // Place in the world's walk of its hook lists; none until the next rebuild after it came.
  uint32_t dispatch_place_ = kNoDispatchPlace;
  static constexpr uint32_t kNoDispatchPlace = UINT32_MAX;
};

template <class T>
T* component_cast(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T> || std::is_same_v<T, Component>) {
    return dynamic_cast<T*>(c);
  } else {
    if (!c) return nullptr;
    if (!c->type_) return dynamic_cast<T*>(c);
    const ComponentType& type = *c->type_;
    if (type.class_key == &kClassKey<T>) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) {
      return nullptr;
    } else {
      for (const auto& [key, is] : type.kinship)
        if (key == &kClassKey<T>) return is ? static_cast<T*>(c) : nullptr;
      T* t = dynamic_cast<T*>(c);
      type.kinship.emplace_back(&kClassKey<T>, t != nullptr);
      return t;
    }
  }
}

}  // namespace engine
