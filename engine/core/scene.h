#pragma once
/// Scenes: a loaded scene owns its root objects. The persistent scene holds the objects kept
/// across loads. `SceneManager` knows the build list and loads scenes by index or by name,
/// at the end of the frame or in the background behind an activation gate.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Object;
class World;

class Scene {
 public:
  Scene(std::string name, int build_index);
  ~Scene();
  const std::string& name() const { return name_; }
  /// Index in the build list; -1 for scenes made in code and for the persistent scene.
  int build_index() const { return build_index_; }
  bool is_persistent() const { return persistent_; }

  size_t root_count() const { return roots_.size(); }
  Object& root(size_t index) const { return *roots_[index]; }
  /// A root object by name, or an object by a path of names ("Canvas/LevelFailed").
  Object* find(std::string_view path) const;
  /// A top-level section of the scene file other than "objects" ("navigation", "clips"), or
  /// nullptr when the file has none.
  const nlohmann::json* section(std::string_view name) const;
  void set_section(const std::string& name, nlohmann::json value) { sections_[name] = std::move(value); }

 private:
  friend class World;
  friend class Object;
  friend class SceneManager;
  friend struct ObjectBuilding;
  std::string name_;
  int build_index_;
  bool persistent_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
  nlohmann::json sections_ = nlohmann::json::object();
};

/// A background scene load. Progress runs from 0 to 1; while activation is not allowed it holds
/// at 0.9; the switch happens at the end of a frame once activation is allowed.
class LoadOperation : public std::enable_shared_from_this<LoadOperation> {
 public:
  /// The progress a load holds at while its activation is not allowed.
  static constexpr float kHeldProgress = 0.9f;
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool allow_activation() const { return allow_activation_; }
  void set_allow_activation(bool allow) { allow_activation_ = allow; }
  /// The build index being loaded.
  int build_index() const { return build_index_; }

  /// `co_await *op` in a routine waits until the load has completed.
  detail::WaitAwaiter operator co_await() { return wait_for(shared_from_this()); }

 private:
  friend class SceneManager;
  int build_index_ = -1;
  int stage_ = 0;
  float progress_ = 0;
  bool allow_activation_ = true;
  bool done_ = false;
  std::string text_;  // file contents, read in the first stage
};

struct BuildScene {
  std::string name;
  std::string file;  ///< relative to the content folder
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  /// Number of scenes in the build list.
  int count() const { return static_cast<int>(build_.size()); }
  const std::vector<BuildScene>& build_list() const { return build_; }
  void set_build_list(std::vector<BuildScene> scenes) { build_ = std::move(scenes); }
  /// Index of a scene name in the build list, or -1.
  int index_of(std::string_view name) const;

  /// Loads a scene of the build list in place of the current one, at the end of this frame.
  /// An index or name outside the build list is logged and ignored.
  void load(int build_index);
  void load(std::string_view name);
  /// Starts a background load; the scene switches at the end of the frame in which the load is
  /// ready and activation is allowed.
  std::shared_ptr<LoadOperation> load_async(int build_index);
  std::shared_ptr<LoadOperation> load_async(std::string_view name);

  /// The scene loaded last (the one new objects go into).
  Scene& active() const;
  int active_index() const;
  const std::string& active_name() const;
  Scene& persistent() const;
  /// True when a load is waiting for the end of the frame.
  bool load_pending() const { return pending_index_ >= 0; }

  /// Applies a pending load now (the end-of-frame step; the scenario runner uses it directly).
  void apply_pending();
  /// Advances background loads by one stage (end of every frame).
  void advance_background();
  /// Replaces the active scene by an empty one made in code (tests).
  Scene& make_empty(std::string name);

 private:
  friend class World;
  bool switch_to(int build_index, const std::string* preloaded_text);

  World& world_;
  std::vector<BuildScene> build_;
  int pending_index_ = -1;
  std::vector<std::shared_ptr<LoadOperation>> background_;
};

}  // namespace engine
