#pragma once
/// `Ref<T>`: a weak reference to an `Object` or a component. It reads as empty once its target
/// is destroyed, so a static `instance` outlived by its scene is simply empty.

#include <type_traits>

#include "engine/core/handle.h"

namespace engine {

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
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when a target was set, even if it has been destroyed since.
  bool was_set() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  Handle handle_;
};

}  // namespace engine
