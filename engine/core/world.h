#pragma once
/// The running game: scenes and their objects, time, the delayed-call scheduler, routines and
/// the engine's systems. One per process; tests make their own. `frame()` is the whole frame
/// order in one function.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/build_config.h"
#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/system.h"

namespace engine {

class Prefs;

struct WorldDef {
  /// Folder holding config/, scenes/ and assets/.
  std::string content_dir = ".";
  uint64_t seed = 1;
  /// Render in step 9 every frame (windowed runs); headless runs render only on request.
  bool render_every_frame = false;
};

class World {
 public:
  explicit World(WorldDef def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that was created last and is still alive. Asserts when there is none.
  static World& current();
  static bool has_current();

  const WorldDef& def() const { return def_; }
  const BuildConfig& build() const { return build_; }
  /// Reads config/build.json from the content folder; false (and logged) when it is unusable.
  bool load_build_config();
  void set_build_config(BuildConfig config);

  // ---- objects ----------------------------------------------------------------------------
  /// Makes an object in the active scene (or under `parent`). It is active and awake.
  Object& create_object(std::string name, Object* parent = nullptr);
  /// Removes the object and its children at the end of the frame.
  void destroy(Object& object);
  /// Removes one component at the end of the frame.
  void destroy(Component& component);
  /// Removes the object at once (tools and tests; never during a hook of its own).
  void destroy_immediate(Object& object);

  /// Every active object with `tag`, in scene order.
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  /// The first active object with `tag` in scene order, or nullptr.
  Object* find_with_tag(std::string_view tag) const;
  /// An object by a path of names from a scene root ("Canvas/LevelFailed"), inactive too.
  Object* find(std::string_view path) const;
  /// The object with this file id in any loaded scene, or nullptr.
  Object* find_by_file_id(std::string_view id) const;
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    T* found = nullptr;
    each_object([&](Object& o) {
      if (found || (!include_inactive && !o.active_in_hierarchy())) return;
      found = o.get_component<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    each_object([&](Object& o) {
      if (!include_inactive && !o.active_in_hierarchy()) return;
      for (T* t : o.get_components<T>()) out.push_back(t);
    });
    return out;
  }
  /// Calls `fn(Object&)` on every object of every loaded scene in scene order (the persistent
  /// scene first).
  template <class Fn>
  void each_object(Fn&& fn) const {
    for (const auto& scene : scenes_list_)
      for (size_t i = 0; i < scene->roots_.size(); ++i) scene->roots_[i]->visit(fn);
  }
  /// Where `object` comes in scene order, as a key that compares like the walk of
  /// `each_object`: the scene's place, then the sibling indices from its root down. Empty when
  /// its scene is not loaded.
  std::vector<size_t> scene_order_key(const Object& object) const;
  /// Loaded scenes, the persistent scene first.
  const std::vector<std::unique_ptr<Scene>>& loaded_scenes() const { return scenes_list_; }

  // ---- time, scenes, services -------------------------------------------------------------
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  SceneManager& scenes() { return scenes_; }
  const SceneManager& scenes() const { return scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }
  Random& random() { return random_; }
  /// The preference store; installed process-wide as `engine::prefs()` too.
  void set_prefs(Prefs* store);
  Prefs* prefs_store() const { return prefs_; }

  /// Adds a system that takes part in every frame; `order` sorts systems within each step.
  void add_system(System& system, int order);
  void add_system(std::unique_ptr<System> system, int order);
  void remove_system(System& system);
  /// The first system that is a `T`, or nullptr. Game code asks for the same few every frame,
  /// so each answer is remembered until the systems change.
  template <class T>
  T* find_system() const {
    for (const auto& [key, found] : found_systems_)
      if (key == &kClassKey<T>) return static_cast<T*>(found);
    T* found = nullptr;
    for (const auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.system))) break;
    found_systems_.emplace_back(&kClassKey<T>, found);
    return found;
  }
  const std::vector<System*>& systems_in_order() const { return ordered_systems_; }

  // ---- the frame --------------------------------------------------------------------------
  /// Runs one frame of `real_delta` seconds of real (or virtual) time.
  void frame(float real_delta);
  /// Asks step 9 to render this frame even in a headless run.
  void request_render() { render_requested_ = true; }
  /// The app went to the background or lost focus: game time stops until it returns.
  void set_focus_lost(bool lost);
  bool focus_lost() const { return focus_lost_; }

  /// Asks the program to end after this frame (the device's quit, the window's close button).
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  /// Marks the frame-dispatch lists for rebuilding (hierarchy or components changed).
  void mark_order_dirty() {
    order_dirty_ = true;
    note_tree_changed();
  }
  /// Changes whenever an object or component is added, removed or moved, or an object or
  /// component comes to life or leaves it: a cache of what is shown may keep its shape while
  /// this stays the same.
  uint64_t tree_version() const { return tree_version_; }
  /// Something `tree_version` follows changed (an object became active or inactive).
  void note_tree_changed() { tree_version_ = ++tree_clock_; }
  /// Hands over the watched transforms written since the last call (see
  /// `Transform::watch_moves`), each once, in the order of their first write.
  void take_moves(std::vector<Transform*>& out);
  /// Queues a component for `on_start` before its first frame.
  void queue_start(Component& component);
  /// True while the world runs the frame hooks (used by asserts on tree changes).
  bool in_frame() const { return in_frame_; }
  /// True while objects or components are being torn down (their `on_disable` and
  /// `on_destroy` run). Edits that would reach into what is going are refused then.
  bool tearing_down() const { return tearing_down_ > 0; }
  /// Logs that `edit` was refused because `object` is being torn down; true when refused.
  bool refuse_during_teardown(const Object& object, const char* edit) const;

 private:
  friend class Object;
  friend class Component;
  friend class SceneManager;

  /// The live components of one frame hook, in scene order. Each entry keeps the component's
  /// place in the walk of the last rebuild, so switching a component on or off puts it in or
  /// takes it out where it belongs, without a walk of the world; a paused crowd costs nothing.
  struct HookList {
    struct Entry {
      uint32_t place;
      Component* component;  // null: switched off since (a hole, squeezed out later)
    };
    std::vector<Entry> entries;
    size_t holes = 0;
    size_t cursor = 0;         // the entry being dispatched
    bool dispatching = false;
    bool stale = false;        // rebuild before the next dispatch
    int moves_this_frame = 0;  // insertions that shifted the tail
  };
  /// Sets a component's live flag and keeps the hook lists in step with it.
  void set_live(Component& component, bool live);
  void keep_listed(HookList& list, Component& component, bool live);
  void rebuild_order();
  void run_starts();
  template <void (Component::*Hook)()>
  void dispatch(HookList& list, const char* name);
  void flush_destroys();
  void tear_down(Object& object);
  void retire(const std::vector<Component*>& components);
  /// Marks a subtree as going and lists its components, in scene order.
  static std::vector<Component*> components_below(Object& root);
  Scene& add_scene(std::string name, int build_index);
  void unload_scene(Scene& scene);

  WorldDef def_;
  BuildConfig build_;
  Clock clock_;
  Random random_;
  SceneManager scenes_{*this};
  Scheduler scheduler_;
  RoutineRunner routines_;
  Prefs* prefs_ = nullptr;

  std::vector<std::unique_ptr<Scene>> scenes_list_;  // [0] is the persistent scene

  struct SystemEntry {
    System* system;
    int order;
    std::unique_ptr<System> owned;
  };
  std::vector<SystemEntry> systems_;
  std::vector<System*> ordered_systems_;
  mutable std::vector<std::pair<const void*, void*>> found_systems_;  // find_system's answers

  HookList frame_list_, physics_list_, late_list_;
  friend class Transform;
  friend class Object;
  std::vector<Transform*> moves_;  // watched transforms written since `take_moves`
  std::vector<Handle> start_queue_;
  std::vector<Handle> destroy_objects_;
  std::vector<Handle> destroy_components_;
  bool order_dirty_ = true;
  // From one clock for every world, so a version is never seen twice, even by another world.
  static inline uint64_t tree_clock_ = 0;
  uint64_t tree_version_ = ++tree_clock_;
  bool in_frame_ = false;
  int tearing_down_ = 0;
  const Scene* unloading_ = nullptr;
  bool render_requested_ = false;
  bool focus_lost_ = false;
  bool quit_requested_ = false;
  World* previous_current_ = nullptr;
};

/// Shorthand for `World::current()`.
inline World& world() { return World::current(); }

}  // namespace engine
