#pragma once
/// `Ref<T>`: a weak reference to an `Object` or a component. It reads as empty once its target
/// is destroyed, so a static `instance` outlived by its scene is simply empty.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/handle.h"

namespace engine {

/// Thrown when code reaches through an empty `Ref` (a scene field left unset, a destroyed
/// target). The engine catches it around every hook, delayed call and binding, logs it with the
/// component and hook, and carries on: that one call ends, the game keeps running.
class MissingReference : public std::runtime_error {
 public:
  MissingReference(const std::string& what, const void* ref = nullptr) : std::runtime_error(what), ref_(ref) {}
  /// The address of the empty `Ref`, so the report can name the field that holds it.
  const void* ref() const { return ref_; }

 private:
  const void* ref_;
};
/// The name of a referenced type as messages show it ("AudioSource", "LevelManager").
std::string ref_type_name(const std::type_info& type);
/// Throws `MissingReference` for an empty `Ref<type>` at `ref`.
[[noreturn]] void throw_missing_reference(const std::type_info& type, const void* ref = nullptr);

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or nullptr once it is destroyed (or when never set).
  T* get() const {
    static_assert(std::is_base_of_v<Tracked, T>, "Ref<T> needs an Object or a component type");
    return static_cast<T*>(handles::resolve(handle_));
  }
  /// The target; throws `MissingReference` when it is empty.
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when a target was set, even if it has been destroyed since.
  bool was_set() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* checked() const {
    T* t = get();
    if (!t) throw_missing_reference(typeid(T), this);
    return t;
  }
  Handle handle_;
};

}  // namespace engine
