/*
 * Builds one entry per component class from what the compiler can see of the class: which hooks it
 * overrides, whether it can be created, which optional members it has, and the fields its
 * `describe` adds. Everything goes through `ensure`, which is reached from the registration macros
 * during static initialisation or from the first lookup of a type, whichever comes first. Later
 * calls find the same entry and can still correct its name or mark it as an engine type.
 */
#pragma once
/// The registry of component types. A component class registers itself in its .cpp file:
///   MORWICK_COMPONENT(LevelManager)
/// which names the type for scene files and builds its schema from its `describe`.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/data/schema.h"

namespace engine {

// Taking the address of an inherited member function gives a pointer to a member of the class that
// declares it. So `&T::on_frame` has the Component type exactly when no class between T and
// Component overrides it, and a differing type sets the bit. Enter and exit triggers share one
// bit.
template <class T>
constexpr uint32_t hooks_of() {
  uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Component::*)()>) h |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>) h |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::on_late_frame), void (Component::*)()>) h |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), void (Component::*)(Collider&)>) h |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_exit), void (Component::*)(Collider&)>) h |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::on_collision_enter), void (Component::*)(Collision&)>) h |= kHookCollision;
  return h;
}

class ComponentRegistry {
 public:
  static ComponentRegistry& get();

  /// The entry of `T`, made on first use; `name` (when given) is the name scenes use.
  template <class T>
  ComponentType& ensure(const char* name = nullptr, bool engine_type = false);
  /// A type by its scene name, or nullptr.
  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  /// Every registered type, in registration order.
  std::vector<const ComponentType*> all() const;

 private:
  ComponentType* find_mutable(std::type_index type) const;
  ComponentType& insert(std::unique_ptr<ComponentType> type);
  void rename(ComponentType& type, const char* name);
  static std::string demangle(const char* mangled);

  // Held by pointer because `ensure` returns references that must survive growth of the vector.
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::vector<std::unique_ptr<Schema>> schemas_;
};

template <class T>
ComponentType& ComponentRegistry::ensure(const char* name, bool engine_type) {
  static_assert(std::is_base_of_v<Component, T>, "only components are registered");
  if (ComponentType* existing = find_mutable(typeid(T))) {
    // A lookup may have made the entry first under its demangled name; the macro's name then
    // replaces it.
    if (name) rename(*existing, name);
    if (engine_type) existing->engine_type = true;
    return *existing;
  }
  auto entry = std::make_unique<ComponentType>();
  entry->name = name ? std::string(name) : demangle(typeid(T).name());
  entry->type = typeid(T);
  entry->class_key = &kClassKey<T>;
  entry->hooks = hooks_of<T>();
  entry->engine_type = engine_type;
  if constexpr (requires { T::kOncePerBuild; }) entry->once_per_build = T::kOncePerBuild;
  if constexpr (requires(const T& t, std::vector<std::string>& w) { t.authoring_warnings(w); }) {
    entry->warnings = [](const Component& c, std::vector<std::string>& w) {
      static_cast<const T&>(c).authoring_warnings(w);
    };
  }
  if constexpr (requires { T::kSampleOnly; }) entry->sample_only = T::kSampleOnly;
  entry->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  // Abstract classes and classes without a default constructor keep an empty `create`, which the
  // scene reader reports as a type that cannot be placed.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    entry->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  }
  auto schema = std::make_unique<Schema>();
  schema->name = entry->name;
  // The cast to T* happens before the type is erased, so the pointer is right even when Component
  // is not the first base of T.
  schema->self_of = [](Component* c) -> void* { return static_cast<T*>(c); };
  entry->schema = schema.get();
  schemas_.push_back(std::move(schema));
  // Insert before building the schema: fields may refer back to this type.
  ComponentType& type = insert(std::move(entry));
  SchemaBuilder<T> b(*type.schema);
  b.template property<bool>(
      "enabled", [](const T& t) { return t.enabled(); }, [](T& t, bool v) { t.set_enabled(v); });
  if constexpr (requires { T::describe(b); }) T::describe(b);
  MORWICK_ASSERT(!type.schema->find_field("type"),
                 "a component field may not be called \"type\": scene files use that key for the component's type");
  return type;
}

template <class T>
const ComponentType& component_type_of() {
  // The static reference makes the registry scan happen once per T.
  static const ComponentType& type = ComponentRegistry::get().ensure<T>();
  return type;
}

template <class C>
const ComponentType& detail::registered_type() {
  return ComponentRegistry::get().ensure<C>();
}

}  // namespace engine

// The second level lets __COUNTER__ expand before ## joins it; joined directly, each variable
// would get the same literal name.
#define MORWICK_DETAIL_CAT2(a, b) a##b
#define MORWICK_DETAIL_CAT(a, b) MORWICK_DETAIL_CAT2(a, b)

/// Registers a game component under its class name.
#define MORWICK_COMPONENT(T)                                                   \
  [[maybe_unused]] static const bool MORWICK_DETAIL_CAT(morwick_registered_, __COUNTER__) = \
      (::engine::ComponentRegistry::get().ensure<T>(#T), true)

/// Registers an engine component under its class name.
#define MORWICK_ENGINE_COMPONENT(T)                                            \
  [[maybe_unused]] static const bool MORWICK_DETAIL_CAT(morwick_registered_, __COUNTER__) = \
      (::engine::ComponentRegistry::get().ensure<T>(#T, true), true)
