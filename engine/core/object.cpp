/*
 * Objects form a tree in which a parent, or the scene for a root, owns each object through a
 * unique_ptr; moving an object means moving that pointer between lists. An object's effective
 * state combines its own flag with its parent's, and `refresh_active` pushes changes down the tree
 * and fires the component hooks. Nothing fires until `wake_components` has marked the tree awake.
 * `attach` repeats the same create, enable, start sequence for a component added later.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <stdexcept>
#include <typeindex>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)) {}

Object::~Object() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  components_.clear();
  // The world's move list holds a raw pointer to this transform, which must be gone before the
  // transform is.
  if (transform_.listed_) std::erase(world_->moves_, &transform_);
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // Before waking, only the flag is stored; `wake_components` acts on it later.
  if (!awake_) return;
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
  if (!active) world_->routines().end_orphans();
}

void Object::refresh_active(bool parent_active) {
  const bool now = parent_active && active_self_;
  // Stops the walk where nothing changes: switching on a child of an inactive parent sets its flag
  // but runs no hooks.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  world_->note_tree_changed();
  if (now) {
    // Indexes, not iterators: hooks may add components or children.
    for (size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i) {
      Component& c = *components_[i];
      if (c.destroying_) continue;
      if (!c.created_) {
        // Set before the hook runs, so a nested refresh from inside `on_create` cannot call it
        // twice.
        c.created_ = true;
        guarded(c, "on_create", [&c] { c.on_create(); });
        // `on_create` may have switched this object off; the nested call has then done the
        // disabling, so enabling must not go on.
        if (!active_in_hierarchy_) break;
      }
      if (c.enabled_ && !c.live_ && !c.destroying_) {
        world_->set_live(c, true);
        guarded(c, "on_enable", [&c] { c.on_enable(); });
        if (!c.started_) world_->queue_start(c);
      }
    }
    for (size_t i = 0; i < children_.size() && active_in_hierarchy_; ++i) children_[i]->refresh_active(true);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      // Only live components get `on_disable`, which keeps it paired with an earlier `on_enable`.
      if (c.live_) {
        world_->set_live(c, false);
        guarded(c, "on_disable", [&c] { c.on_disable(); });
      }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(false);
  }
}

Object& Object::child(size_t index) const {
  if (index >= children_.size())
    throw std::out_of_range(engine::format("'{}' has no child {} (it has {})", object_path(*this), index,
                                           children_.size()));
  return *children_[index];
}

std::string object_path(const Object& object) {
  return object.parent() ? object_path(*object.parent()) + "/" + object.name() : object.name();
}

Object& ObjectBuilding::make(World& world, Scene& scene, Object* parent, std::string name) {
  // With a parent given, its scene wins over the `scene` argument.
  auto obj = std::make_unique<Object>(world, parent ? parent->scene() : scene, std::move(name));
  Object& o = *obj;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    o.scene_->roots_.push_back(std::move(obj));
  }
  world.mark_order_dirty();
  return o;
}

void Object::wake_components() {
  // The whole subtree is marked before any hook runs, so a hook that switches a descendant on or
  // off takes effect at once.
  visit([](Object& o) { o.awake_ = true; });
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

size_t Object::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

// Walks one name per step: "a/b" finds child "a", then "b" below it. Among equal names the first
// child wins, inactive children are found too, and an empty path gives this object.
Object* Object::find_child(std::string_view path) const {
  const Object* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& c : node->children_)
      if (c->name_ == name) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(node);
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  if (world_->refuse_during_teardown(*this, "moving") ||
      (parent && world_->refuse_during_teardown(*parent, ("moving '" + name_ + "' under").c_str())))
    return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused as well.
  for (const Object* p = parent; p; p = p->parent_) {
    if (p == this) {
      log_error("cannot make '{}' a child of its own descendant '{}'", name_, parent->name_);
      return;
    }
  }
  // Read before the parent changes, because these are the world values to restore afterwards.
  const Vec3 world_pos = transform_.position();
  const Quat world_rot = transform_.rotation();
  const Vec3 world_scale = transform_.lossy_scale();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  MORWICK_ASSERT(it != from.end(), "object is missing from its parent's list");
  // Holding ownership here keeps the object alive while its old list entry is erased.
  std::unique_ptr<Object> self = std::move(*it);
  from.erase(it);

  parent_ = parent;
  transform_.mark_changed();
  // Whoever watches this pose must hear of moves of the new chain above it, too.
  if (transform_.watched())
    for (Object* p = parent; p; p = p->parent_) p->transform_.watch_moves();
  if (parent) {
    if (parent->scene_ != scene_) visit([parent](Object& o) { o.scene_ = parent->scene_; });
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (keep_world) {
    transform_.set_position(world_pos);
    transform_.set_rotation(world_rot);
    const Vec3 parent_scale = parent ? parent->transform_.lossy_scale() : Vec3(1);
    // Per axis, world scale 6 under parent scale -2 gives 6 / 2 * -1 = -3, which multiplies back
    // to 6. The lower bound prevents division by zero; a zero parent scale gives 0.
    transform_.set_local_scale(world_scale / glm::max(glm::abs(parent_scale), Vec3(1e-6f)) * glm::sign(parent_scale));
  }
  world_->mark_order_dirty();
  if (awake_) {
    const bool was = active_in_hierarchy_;
    refresh_active(parent ? parent->active_in_hierarchy_ : true);
    if (was && !active_in_hierarchy_) world_->routines().end_orphans();
  }
}

void Object::keep_across_loads() {
  // Called on a child, this moves its entire tree, since only roots sit in a scene's list.
  Object* root = this;
  while (root->parent_) root = root->parent_;
  if (world_->refuse_during_teardown(*root, "keeping across loads")) return;
  Scene& target = world_->scenes().persistent();
  if (root->scene_ == &target) return;
  auto& from = root->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [root](const auto& p) { return p.get() == root; });
  if (it == from.end()) return;
  std::unique_ptr<Object> moved = std::move(*it);
  from.erase(it);
  // Each object's scene pointer must follow, because root lookups such as `sibling_index` search
  // the list of `scene_`.
  moved->visit([&target](Object& o) { o.scene_ = &target; });
  target.roots_.push_back(std::move(moved));
  world_->mark_order_dirty();
}

Component& Object::add_component(const ComponentType& type) {
  MORWICK_ASSERT(type.create, "this component type cannot be made by name (is it abstract?)");
  return attach(type.create(), type, true);
}

Component& Object::attach(std::unique_ptr<Component> component, const ComponentType& type, bool wake) {
  Component& c = *component;
  MORWICK_ASSERT(std::type_index(typeid(c)) == type.type,
                 "attach needs the component's own registered type (component lookups trust it)");
  // Set before any hook runs, so `on_create` can already reach its object.
  c.object_ = this;
  c.type_ = &type;
  // Added to an object being torn down: it is never woken and goes with the object.
  if (world_->refuse_during_teardown(*this, ("adding a " + type.name + " to").c_str())) c.destroying_ = true;
  components_.push_back(std::move(component));
  world_->mark_order_dirty();
  // On a sleeping or inactive object no hook runs here; `created_` stays false and
  // `refresh_active` creates the component later.
  if (wake && awake_ && active_in_hierarchy_ && !c.destroying_) {
    c.created_ = true;
    guarded(c, "on_create", [&c] { c.on_create(); });
    // Everything is checked again because `on_create` may have changed it; if it switched the
    // object off and on, the component may already be live.
    if (active_in_hierarchy_ && c.enabled_ && !c.live_ && !c.destroying_) {
      world_->set_live(c, true);
      guarded(c, "on_enable", [&c] { c.on_enable(); });
      if (!c.started_) world_->queue_start(c);
    }
  }
  return c;
}

// Compares type addresses, so a component of a derived type does not match; the first match in
// order of adding is returned.
Component* Object::get_component(const ComponentType& type) const {
  for (const auto& c : components_)
    if (c->type_ == &type) return c.get();
  return nullptr;
}

}  // namespace engine
