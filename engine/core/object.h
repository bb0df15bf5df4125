#pragma once
/// A scene object: name, tag, layer, an active flag (its own, and in the hierarchy), a
/// `Transform`, components and children. Objects are owned by their parent (or by their scene
/// when they are roots); `World::destroy` removes them at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;
struct ComponentType;

template <class T>
const ComponentType& component_type_of();

class Object final : public Tracked {
 public:
  Object(World& world, Scene& scene, std::string name);
  ~Object();

  World& world() const { return *world_; }
  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    ++layer_clock_;
  }
  /// Counts layer changes of every object so far: unchanged, no object's layer changed.
  static uint64_t layer_clock() { return layer_clock_; }
  /// The id the object had in its scene or prefab file ("" for objects made in code).
  const std::string& file_id() const { return file_id_; }
  void set_file_id(std::string id) { file_id_ = std::move(id); }

  /// The object's own active flag.
  bool active_self() const { return active_self_; }
  /// Active itself and every parent active.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Activating runs the creation and enable hooks of components coming to life; deactivating
  /// runs their disable hooks and ends the routines of the whole subtree.
  void set_active(bool active);
  /// True once `World::destroy` was called on it or a parent.
  bool is_destroying() const { return destroying_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  void set_parent(Object* parent, bool keep_world = true);
  size_t child_count() const { return children_.size(); }
  /// The child at `index`; throws `std::out_of_range` (logged by the engine around the hook)
  /// when there is no such child.
  Object& child(size_t index) const;
  /// Position among its siblings (or among its scene's roots).
  size_t sibling_index() const;
  /// A descendant by a path of names ("Panel/Close"), or nullptr.
  Object* find_child(std::string_view path) const;
  /// Moves the object (its root, if it has a parent) to the persistent scene, which is never
  /// unloaded.
  void keep_across_loads();

  // ---- components -------------------------------------------------------------------------
  template <class T>
  T& add_component() {
    return static_cast<T&>(add_component(component_type_of<T>()));
  }
  /// Adds a component of a registered type. Its hooks run at once when the object is active.
  Component& add_component(const ComponentType& type);
  /// Adds an already constructed component (the scene reader sets its fields first).
  Component& attach(std::unique_ptr<Component> component, const ComponentType& type, bool wake = true);

  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// The first component of exactly this registered type (or derived from it), or nullptr.
  Component* get_component(const ComponentType& type) const;
  /// Searches this object, then its children depth first.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (const auto& c : children_)
      if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    for (const auto& c : children_) c->get_components_in_children<T>(out, include_inactive);
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  size_t component_count() const { return components_.size(); }
  Component& component(size_t index) const { return *components_[index]; }

  /// Calls `fn(Object&)` on this object and every descendant, depth first.
  template <class Fn>
  void visit(Fn&& fn) {
    fn(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
  }

 private:
  friend class World;
  friend class Scene;
  friend struct ObjectBuilding;
  void refresh_active(bool parent_active);
  void wake_components();

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string file_id_;
  int layer_ = 0;
  // One clock for every object: the engine's objects live on one thread.
  static inline uint64_t layer_clock_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroying_ = false;
  bool awake_ = false;  // false while a scene file is still being built
  Transform transform_{*this};
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

/// The object's path of names from its scene root ("Canvas/Panel/Close"), for messages.
std::string object_path(const Object& object);

/// For the scene reader: objects built asleep, woken once every field is set.
struct ObjectBuilding {
  /// Makes an object that runs no hook until `wake`.
  static Object& make(World& world, Scene& scene, Object* parent, std::string name);
  static void set_active_flag(Object& object, bool active) { object.active_self_ = active; }
  /// Runs the creation and enable hooks of the subtree, in order.
  static void wake(Object& object) { object.wake_components(); }
};

}  // namespace engine

// component_type_of<T>() lives with the registry.
#include "engine/data/registry.h"
