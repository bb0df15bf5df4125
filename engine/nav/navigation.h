#pragma once
/// The navigation system: builds the navigation mesh when a scene loads (from the colliders
/// marked walkable or obstacle by their layer, with the scene's "navigation" settings), answers
/// path queries, and moves the enabled `NavAgent`s along the mesh in the engine-update step.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/nav/nav_backend.h"
#include "engine/nav/nav_settings.h"
#include "engine/render/debug_draw.h"

namespace engine {

class World;
class NavAgent;

class NavigationSystem final : public System, public DebugDrawSource {
 public:
  /// `backend` must not be null.
  NavigationSystem(World& world, std::unique_ptr<NavBackend> backend);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  /// Builds the mesh now from the colliders of every loaded scene; logs the build time.
  NavStatus build(const NavSettings& settings, const std::string& label = "scene");
  /// The geometry `build` would use (walkable and obstacle colliders, as triangles).
  NavGeometry gather_geometry(const NavSettings& settings) const;
  bool has_mesh() const { return backend_->has_mesh(); }
  const NavSettings& settings() const { return settings_; }
  const NavBuildStats& build_stats() const { return stats_; }
  /// Milliseconds the last build took.
  double build_milliseconds() const { return build_ms_; }

  /// The corners of the shortest path from `from` to `to` on the mesh; with `along_ground`, also
  /// points between them at the height of the ground there (see `NavBackend::find_path`).
  NavStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool along_ground = false) const;
  /// The mesh point nearest to `point`, at most `max_distance` away horizontally.
  bool sample_position(Vec3 point, float max_distance, Vec3& out) const;
  /// The mesh's polygon edges (the renderer asks for them while debug lines are on).
  void debug_lines(std::vector<DebugLine>& out) const override;
  NavBackend& backend() { return *backend_; }
  /// The crowd lets go of the agent's target: it stands where it is until asked again.
  void let_go(NavAgent& agent);

  // ---- the frame --------------------------------------------------------------------------
  void scene_loaded(World& world, Scene& scene) override;
  void scene_unloading(World& world, Scene& scene) override;
  void update(World& world, float delta) override;

  // ---- agents (NavAgent calls these from its enable hooks) --------------------------------
  /// Starts moving an agent (its enable hook calls this).
  void add(NavAgent& agent);
  /// Stops moving it and takes it off the crowd.
  void remove(NavAgent& agent);
  /// Hands an agent's new destination to the crowd (false when it is off the mesh).
  bool request(NavAgent& agent);
  /// Agents moving now (a soak checks that reloads give them all back).
  size_t agent_count() const { return agents_.size(); }

 private:
  void leave_crowd(NavAgent& agent);
  bool join_crowd(NavAgent& agent);
  void drop_crowd();

  World& world_;
  std::unique_ptr<NavBackend> backend_;
  std::vector<NavAgent*> agents_;
  NavSettings settings_;
  NavBuildStats stats_;
  double build_ms_ = 0;
  const Scene* built_for_ = nullptr;
  uint64_t mesh_serial_ = 1;  // a new one with every build and clear of the mesh
};

/// The navigation system of the running world, or nullptr.
NavigationSystem* navigation();

}  // namespace engine
