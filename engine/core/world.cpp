#include "engine/core/world.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

World& World::current() {
  MORWICK_ASSERT(g_current, "No world is running. Did you create an engine::World first?");
  return *g_current;
}
bool World::has_current() { return g_current != nullptr; }

Clock& clock() { return World::current().clock(); }
void set_time_scale(float scale) { World::current().clock().scale = std::max(scale, 0.0f); }

Random& random() {
  static Random fallback;
  return g_current ? g_current->random() : fallback;
}

World::World(WorldDef def) : def_(std::move(def)), random_(def_.seed) {
  previous_current_ = g_current;
  g_current = this;
  auto persistent = std::make_unique<Scene>("Persistent", -1);
  persistent->persistent_ = true;
  scenes_list_.push_back(std::move(persistent));
  add_scene("Untitled", -1);
  build_.layers[0] = "Default";
}

World::~World() {
  // Tear everything down while the world is still current, so hooks can reach it.
  for (auto it = scenes_list_.rbegin(); it != scenes_list_.rend(); ++it) unload_scene(**it);
  routines_.clear();
  scheduler_.clear();
  scenes_list_.clear();
  if (prefs_ && has_prefs() && &engine::prefs() == prefs_) install_prefs(nullptr);
  if (g_current == this) g_current = previous_current_;
}

void World::take_moves(std::vector<Transform*>& out) {
  out.swap(moves_);
  moves_.clear();
  for (Transform* t : out) t->listed_ = false;
}

bool World::load_build_config() {
  const std::string file = (std::filesystem::path(def_.content_dir) / "config" / "build.json").string();
  auto text = read_text_file(file);
  if (!text) {
    log_error("{}: cannot read the build file", file);
    return false;
  }
  std::vector<std::string> errors;
  auto config = parse_build_config(*text, file, errors);
  for (const auto& e : errors) log_error(e);
  if (!config) return false;
  set_build_config(std::move(*config));
  return true;
}

void World::set_build_config(BuildConfig config) {
  build_ = std::move(config);
  scenes_.set_build_list(build_.scenes);
}

void World::set_prefs(Prefs* store) {
  prefs_ = store;
  install_prefs(store);
}

// ---- objects ------------------------------------------------------------------------------

Scene& World::add_scene(std::string name, int build_index) {
  scenes_list_.push_back(std::make_unique<Scene>(std::move(name), build_index));
  mark_order_dirty();
  return *scenes_list_.back();
}

Object& World::create_object(std::string name, Object* parent) {
  Scene& scene = parent ? parent->scene() : scenes_.active();
  // Into a subtree or scene being torn down: refused; it is made already dead (never woken,
  // freed with what it was put into), so the caller's reference stays valid to the end.
  const bool refused = parent ? refuse_during_teardown(*parent, ("creating '" + name + "' under").c_str())
                              : tearing_down() && &scene == unloading_;
  if (!parent && refused)
    log_error("refused: creating '{}' in scene '{}' while it is being unloaded", name, scene.name());
  auto obj = std::make_unique<Object>(*this, scene, std::move(name));
  Object& o = *obj;
  o.awake_ = !refused;
  o.destroying_ = refused;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    scene.roots_.push_back(std::move(obj));
  }
  o.active_in_hierarchy_ = parent ? parent->active_in_hierarchy_ : true;
  mark_order_dirty();
  return o;
}

void World::destroy(Object& object) {
  if (object.destroying_) return;
  object.visit([](Object& o) {
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
  });
  destroy_objects_.push_back(object.handle());
}

void World::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  destroy_components_.push_back(component.handle());
}

// The one way components leave: `on_disable` for every live one of the set first, then
// `on_destroy` (so an `on_destroy` may still look at its siblings), and their pending calls and
// routines dropped. Memory is freed by the caller afterwards. Tree edits that would reach into
// what is going are refused meanwhile (see `refuse_during_teardown`).
void World::retire(const std::vector<Component*>& components) {
  ++tearing_down_;
  for (Component* c : components) c->destroying_ = true;
  for (Component* c : components) {
    if (c->live_) {
      set_live(*c, false);
      guarded(*c, "on_disable", [c] { c->on_disable(); });
    }
  }
  for (Component* c : components) {
    if (c->created_) {
      c->created_ = false;
      guarded(*c, "on_destroy", [c] { c->on_destroy(); });
    }
    scheduler_.cancel(*c);
    routines_.stop_all(*c);
  }
  --tearing_down_;
  mark_order_dirty();
}

std::vector<Component*> World::components_below(Object& root) {
  std::vector<Component*> out;
  root.visit([&out](Object& o) {
    o.destroying_ = true;
    for (auto& c : o.components_) out.push_back(c.get());
  });
  return out;
}

bool World::refuse_during_teardown(const Object& object, const char* edit) const {
  if (!tearing_down() || !object.destroying_) return false;
  log_error("refused: {} '{}' while it is being destroyed (in an on_disable or on_destroy)", edit,
            object_path(object));
  return true;
}

void World::tear_down(Object& object) {
  retire(components_below(object));
  auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&object](const auto& p) { return p.get() == &object; });
  if (it != list.end()) {
    std::unique_ptr<Object> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
  }
  mark_order_dirty();
}

void World::destroy_immediate(Object& object) {
  MORWICK_ASSERT(!in_frame_, "destroy_immediate during a frame; use destroy() (applied at the end of the frame)");
  if (tearing_down()) {
    log_error("refused: destroy_immediate of '{}' inside an on_disable or on_destroy; use destroy()",
              object_path(object));
    return;
  }
  tear_down(object);
}

void World::flush_destroys() {
  // Hooks may destroy more; keep going until nothing is left.
  while (!destroy_components_.empty() || !destroy_objects_.empty()) {
    auto components = std::move(destroy_components_);
    destroy_components_.clear();
    for (Handle h : components) {
      auto* c = static_cast<Component*>(handles::resolve(h));
      if (!c) continue;
      retire({c});
      std::erase_if(c->object_->components_, [c](const auto& p) { return p.get() == c; });
    }
    auto objects = std::move(destroy_objects_);
    destroy_objects_.clear();
    for (Handle h : objects)
      if (auto* o = static_cast<Object*>(handles::resolve(h))) tear_down(*o);
  }
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  each_object([&](Object& o) {
    if (o.active_in_hierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

Object* World::find_with_tag(std::string_view tag) const {
  Object* found = nullptr;
  each_object([&](Object& o) {
    if (!found && o.active_in_hierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

Object* World::find(std::string_view path) const {
  // Newest scene first: that is the one a path most likely means.
  for (auto it = scenes_list_.rbegin(); it != scenes_list_.rend(); ++it)
    if (Object* o = (*it)->find(path)) return o;
  return nullptr;
}

Object* World::find_by_file_id(std::string_view id) const {
  Object* found = nullptr;
  each_object([&](Object& o) {
    if (!found && o.file_id() == id) found = &o;
  });
  return found;
}

std::vector<size_t> World::scene_order_key(const Object& object) const {
  const auto scene = std::find_if(scenes_list_.begin(), scenes_list_.end(),
                                  [&object](const auto& s) { return s.get() == &object.scene(); });
  if (scene == scenes_list_.end()) return {};
  std::vector<size_t> key;
  for (const Object* o = &object; o; o = o->parent()) key.push_back(o->sibling_index());
  key.push_back(static_cast<size_t>(scene - scenes_list_.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

// ---- systems ------------------------------------------------------------------------------

void World::add_system(System& system, int order) {
  found_systems_.clear();
  systems_.push_back({&system, order, nullptr});
  std::stable_sort(systems_.begin(), systems_.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  ordered_systems_.clear();
  for (auto& s : systems_) ordered_systems_.push_back(s.system);
}

void World::add_system(std::unique_ptr<System> system, int order) {
  System& s = *system;
  add_system(s, order);
  for (auto& e : systems_)
    if (e.system == &s) e.owned = std::move(system);
}

void World::remove_system(System& system) {
  found_systems_.clear();
  std::erase_if(systems_, [&](const auto& e) { return e.system == &system; });
  ordered_systems_.clear();
  for (auto& s : systems_) ordered_systems_.push_back(s.system);
}

// ---- the frame ----------------------------------------------------------------------------

void World::queue_start(Component& component) {
  if (component.start_queued_) return;
  component.start_queued_ = true;
  start_queue_.push_back(component.handle());
}

void World::run_starts() {
  // Components enabled during a start hook start in this same pass.
  for (size_t i = 0; i < start_queue_.size(); ++i) {
    auto* c = static_cast<Component*>(handles::resolve(start_queue_[i]));
    if (!c) continue;
    c->start_queued_ = false;
    if (c->live_ && !c->started_) {
      c->started_ = true;
      guarded(*c, "on_start", [c] { c->on_start(); });
    }
  }
  start_queue_.clear();
}

void World::rebuild_order() {
  for (HookList* list : {&frame_list_, &physics_list_, &late_list_}) {
    list->entries.clear();
    list->holes = 0;
    list->stale = false;
  }
  // Every component with a frame hook gets a place, live or not, so that switching it on
  // later finds where it goes.
  uint32_t place = 0;
  each_object([this, &place](Object& o) {
    for (auto& c : o.components_) {
      const uint32_t hooks = c->type_->hooks & (kHookFrame | kHookPhysicsStep | kHookLateFrame);
      if (!hooks) continue;
      c->dispatch_place_ = place++;
      if (!c->live_) continue;
      const HookList::Entry entry{c->dispatch_place_, c.get()};
      if (hooks & kHookFrame) frame_list_.entries.push_back(entry);
      if (hooks & kHookPhysicsStep) physics_list_.entries.push_back(entry);
      if (hooks & kHookLateFrame) late_list_.entries.push_back(entry);
    }
  });
  order_dirty_ = false;
}

void World::set_live(Component& c, bool live) {
  c.live_ = live;
  note_tree_changed();
  if (c.dispatch_place_ == Component::kNoDispatchPlace) return;  // not listed before the next rebuild
  const uint32_t hooks = c.type_->hooks;
  if (hooks & kHookFrame) keep_listed(frame_list_, c, live);
  if (hooks & kHookPhysicsStep) keep_listed(physics_list_, c, live);
  if (hooks & kHookLateFrame) keep_listed(late_list_, c, live);
}

void World::keep_listed(HookList& list, Component& c, bool live) {
  // A list that will be rebuilt before its next dispatch need not be kept. The one being
  // dispatched always is: a component switched on by an earlier one runs in this same pass,
  // one switched off is skipped.
  if (list.stale || (order_dirty_ && !list.dispatching)) return;
  auto& entries = list.entries;
  const uint32_t place = c.dispatch_place_;
  const auto it = std::lower_bound(entries.begin(), entries.end(), place,
                                   [](const HookList::Entry& e, uint32_t p) { return e.place < p; });
  const bool here = it != entries.end() && it->place == place;
  if (!live) {
    if (here && it->component) {
      it->component = nullptr;
      ++list.holes;
    }
    return;
  }
  if (here) {
    if (!it->component) --list.holes;
    it->component = &c;
    return;
  }
  const size_t at = static_cast<size_t>(it - entries.begin());
  // Each insertion in the middle moves the tail; when a crowd comes back at once, one walk of
  // the world before the next dispatch is cheaper.
  constexpr int kMovesPerFrame = 16;
  if (!list.dispatching && at < entries.size() && ++list.moves_this_frame > kMovesPerFrame) {
    list.stale = true;
    return;
  }
  entries.insert(it, {place, &c});
  if (list.dispatching && at <= list.cursor) ++list.cursor;
}

template <void (Component::*Hook)()>
void World::dispatch(HookList& list, const char* name) {
  if (order_dirty_ || list.stale) rebuild_order();
  if (list.holes * 8 > list.entries.size()) {
    std::erase_if(list.entries, [](const HookList::Entry& e) { return e.component == nullptr; });
    list.holes = 0;
  }
  // Components added now start next frame (they have no place yet), and removals wait for the
  // end of the frame; switching one on or off moves `cursor` as entries come and go.
  list.dispatching = true;
  for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
    Component* c = list.entries[list.cursor].component;
    if (c && c->live_ && c->started_) guarded(*c, name, [c] { (c->*Hook)(); });
  }
  list.dispatching = false;
}

void World::set_focus_lost(bool lost) {
  if (focus_lost_ == lost) return;
  focus_lost_ = lost;
  for (System* s : ordered_systems_) s->focus_lost(*this, lost);
  if (lost && prefs_) prefs_->commit();
}

void World::frame(float real_delta) {
  MORWICK_ASSERT(!in_frame_, "World::frame called from inside a frame");
  in_frame_ = true;

  for (HookList* list : {&frame_list_, &physics_list_, &late_list_}) list->moves_this_frame = 0;

  // 1. Input.
  for (System* s : ordered_systems_) s->begin_frame(*this);

  // 2. Time.
  ++clock_.frame;
  const float real = std::clamp(real_delta, 0.0f, clock_.max_delta);
  clock_.unscaled_delta = real;
  clock_.unscaled_time += real;
  clock_.delta = focus_lost_ ? 0.0f : real * clock_.scale;
  clock_.time += clock_.delta;

  // 3. Start hooks of components enabled since the last frame.
  run_starts();

  // 4. Fixed physics steps on game time.
  if (clock_.delta > 0) {
    clock_.physics_accumulator += clock_.delta;
    const double step = clock_.fixed_step;
    while (clock_.physics_accumulator + 1e-9 >= step) {
      clock_.physics_accumulator -= step;
      clock_.in_physics_step = true;
      dispatch<&Component::on_physics_step>(physics_list_, "on_physics_step");
      for (System* s : ordered_systems_) s->physics_step(*this, clock_.fixed_step);
      clock_.in_physics_step = false;
    }
  }

  // 5. Frame hooks.
  dispatch<&Component::on_frame>(frame_list_, "on_frame");

  // 6. Delayed calls that are due, then routines whose wait has ended.
  scheduler_.run_due(clock_.time);
  routines_.run_due(clock_);

  // 7. Engine updates: animation, navigation, path followers, audio.
  for (System* s : ordered_systems_) s->update(*this, clock_.delta);

  // 8. Late frame hooks.
  dispatch<&Component::on_late_frame>(late_list_, "on_late_frame");

  // 9. Render.
  if (def_.render_every_frame || render_requested_) {
    for (System* s : ordered_systems_) s->render(*this);
    render_requested_ = false;
  }

  // 10. End of frame: removals, scene loads, then the store commits this frame's writes.
  flush_destroys();
  scenes_.advance_background();
  scenes_.apply_pending();
  for (System* s : ordered_systems_) s->end_frame(*this);
  if (prefs_) prefs_->commit();

  in_frame_ = false;
}

void World::unload_scene(Scene& scene) {
  for (System* s : ordered_systems_) s->scene_unloading(*this, scene);
  std::vector<Component*> components;
  for (auto& root : scene.roots_) {
    const std::vector<Component*> below = components_below(*root);
    components.insert(components.end(), below.begin(), below.end());
  }
  unloading_ = &scene;
  retire(components);
  unloading_ = nullptr;
  std::vector<std::unique_ptr<Object>> doomed = std::move(scene.roots_);
  scene.roots_.clear();
  doomed.clear();
  mark_order_dirty();
}

}  // namespace engine
