/*
 * Finds objects by path and replaces the loaded scene, either through a pending index or through
 * staged background loads. load only records an index for apply_pending to take up, while
 * load_async queues an operation that advance_background moves on by one stage per call. Both
 * routes end in switch_to, which unloads all but the persistent scene, reads the new one and then
 * tells every system. The world's scene list keeps the persistent scene at the front and the
 * active one at the back, so unloading pops from the back.
 */
#include "engine/core/scene.h"

#include <filesystem>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/scene_reader.h"

namespace engine {

Scene::Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
Scene::~Scene() = default;

Object* Scene::find(std::string_view path) const {
  const size_t slash = path.find('/');
  // For "Canvas/Panel/Close" this is "Canvas", and "Panel/Close" goes to find_child; without a
  // slash it is the whole path.
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Root names may repeat, so when the rest of the path is not under this root the search goes
    // on with the next one.
    if (Object* o = r->find_child(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

const nlohmann::json* Scene::section(std::string_view name) const {
  auto it = sections_.find(name);
  // The pointer leads into the scene's own data and must not outlive the scene.
  return it == sections_.end() ? nullptr : &*it;
}

int SceneManager::index_of(std::string_view name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::load(int build_index) {
  if (build_index < 0 || build_index >= count()) {
    log_error("cannot load scene {}: the build list has scenes 0 to {}", build_index, count() - 1);
    return;
  }
  // A second request before apply_pending overwrites the first, so the last one wins.
  pending_index_ = build_index;
}

void SceneManager::load(std::string_view name) {
  const int i = index_of(name);
  if (i < 0) {
    log_error("cannot load scene '{}': it is not in the build list", name);
    return;
  }
  pending_index_ = i;
}

std::shared_ptr<LoadOperation> SceneManager::load_async(int build_index) {
  auto op = std::make_shared<LoadOperation>();
  op->build_index_ = build_index;
  if (build_index < 0 || build_index >= count()) {
    log_error("cannot load scene {} in the background: the build list has scenes 0 to {}", build_index, count() - 1);
    op->done_ = true;  // never switches; waiting routines go on
    return op;
  }
  background_.push_back(op);
  return op;
}

std::shared_ptr<LoadOperation> SceneManager::load_async(std::string_view name) {
  const int i = index_of(name);
  if (i < 0) {
    log_error("cannot load scene '{}' in the background: it is not in the build list", name);
    auto op = std::make_shared<LoadOperation>();
    op->done_ = true;
    return op;
  }
  return load_async(i);
}

Scene& SceneManager::active() const { return *world_.scenes_list_.back(); }
int SceneManager::active_index() const { return active().build_index(); }
const std::string& SceneManager::active_name() const { return active().name(); }
Scene& SceneManager::persistent() const { return *world_.scenes_list_.front(); }

void SceneManager::advance_background() {
  // Stages, one per frame: read the file, then hold at 0.9 until activation is allowed, then
  // switch. Deterministic, so headless runs repeat frame for frame.
  for (size_t i = 0; i < background_.size(); ++i) {
    // A copy of the shared pointer, not a reference: it keeps the operation alive after the erase
    // below takes it off the list.
    auto op = background_[i];
    switch (op->stage_) {
      case 0: {
        const std::string file =
            (std::filesystem::path(world_.def().content_dir) / build_[static_cast<size_t>(op->build_index_)].file).string();
        auto text = read_text_file(file);
        // A failed read leaves the text empty, which makes switch_to try the file once more.
        op->text_ = text ? std::move(*text) : std::string();
        if (!text) log_error("{}: cannot read the scene file", file);
        op->progress_ = 0.5f;
        op->stage_ = 1;
        break;
      }
      case 1:
        op->progress_ = LoadOperation::kHeldProgress;
        op->stage_ = 2;
        break;
      default:
        // A pending direct load goes first; until it is applied, the background one stays at 0.9.
        if (op->allow_activation_ && pending_index_ < 0) {
          background_.erase(background_.begin() + static_cast<std::ptrdiff_t>(i));
          switch_to(op->build_index_, &op->text_);
          op->text_.clear();
          op->progress_ = 1.0f;
          // Set only after the switch, so a routine waiting on the operation goes on with the new
          // scene already in place.
          op->done_ = true;
          return;  // one switch per frame
        }
        break;
    }
  }
}

void SceneManager::apply_pending() {
  if (pending_index_ < 0) return;
  const int index = pending_index_;
  // Cleared before the switch, so a load requested while the scene is being read stays pending for
  // the next call.
  pending_index_ = -1;
  switch_to(index, nullptr);
}

bool SceneManager::switch_to(int build_index, const std::string* preloaded_text) {
  const BuildScene& entry = build_[static_cast<size_t>(build_index)];
  // Unload every scene but the persistent one.
  while (world_.scenes_list_.size() > 1) {
    world_.unload_scene(*world_.scenes_list_.back());
    world_.scenes_list_.pop_back();
  }
  Scene& scene = world_.add_scene(entry.name, build_index);
  const std::string file = (std::filesystem::path(world_.def().content_dir) / entry.file).string();
  std::string text;
  if (preloaded_text && !preloaded_text->empty()) {
    text = *preloaded_text;
  } else {
    auto read = read_text_file(file);
    if (!read) {
      log_error("{}: cannot read the scene file; '{}' starts empty", file, entry.name);
      // The scene has already been added to the world, so the systems hear of it even though it
      // holds nothing.
      for (System* s : world_.systems_in_order()) s->scene_loaded(world_, scene);
      return false;
    }
    text = std::move(*read);
  }
  const SceneReadResult result = read_scene_text(world_, scene, text, file);
  for (const Problem& p : result.problems) log_error(p.text());
  log_info("scene '{}' loaded ({} objects)", entry.name, result.objects);
  for (System* s : world_.systems_in_order()) s->scene_loaded(world_, scene);
  // Problems in the file do not undo the load: false can also mean a scene that was loaded with
  // errors.
  return result.problems.empty();
}

// Leaves the pending index and the background loads as they are, so a load queued earlier can
// still replace the empty scene.
Scene& SceneManager::make_empty(std::string name) {
  while (world_.scenes_list_.size() > 1) {
    world_.unload_scene(*world_.scenes_list_.back());
    world_.scenes_list_.pop_back();
  }
  Scene& scene = world_.add_scene(std::move(name), -1);
  for (System* s : world_.systems_in_order()) s->scene_loaded(world_, scene);
  return scene;
}

}  // namespace engine
