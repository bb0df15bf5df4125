#pragma once
/// What the engine knows of a component class: its name, which hooks it overrides (so the frame
/// loop only visits components that have something to do), how to make one and its schema.

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Schema;
class Collider;
struct Collision;

/// Hooks a component type overrides, found at compile time.
enum Hook : uint32_t {
  kHookFrame = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookLateFrame = 1u << 2,
  kHookTrigger = 1u << 3,
  kHookCollision = 1u << 4,
};

/// A key unique to each class: what the component lookups compare in place of RTTI.
template <class T>
inline constexpr char kClassKey = 0;

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  uint32_t hooks = 0;
  std::unique_ptr<Component> (*create)() = nullptr;
  /// True when a component is of this type or derived from it.
  bool (*is_instance)(const Component&) = nullptr;
  /// Fields and methods; never null once the type is registered.
  Schema* schema = nullptr;
  /// May be placed in only one scene of the build (`morwick check` reports a second).
  bool once_per_build = false;
  /// Adds what `morwick check` should warn about in this component's scene values (a class
  /// with `void authoring_warnings(std::vector<std::string>&) const`); null when it has none.
  void (*warnings)(const Component&, std::vector<std::string>&) = nullptr;
  /// A sample's component (samples/): `morwick check` reports one in a scene of the build.
  bool sample_only = false;
  /// True for the engine's own components (colliders, sources, UI); false for game ones.
  bool engine_type = false;
  /// `kClassKey<T>` of the registered class.
  const void* class_key = nullptr;
  /// Answers already found to "is a component of this type also a U?", keyed by U's class key:
  /// lookups ask the same few questions every frame, and `dynamic_cast` is slow to say no.
  mutable std::vector<std::pair<const void*, bool>> kinship;
};

}  // namespace engine
