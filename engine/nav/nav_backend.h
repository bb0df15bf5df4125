#pragma once
/// The edge between navigation and the library that builds and searches the mesh
/// (backends/detour): build a mesh from triangles, answer path queries, and move agents on it
/// (a crowd). Results are status values.

#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_settings.h"
#include "engine/render/debug_draw.h"

namespace engine {

enum class NavStatus {
  Ok,
  NoGeometry,       ///< nothing walkable to build from
  BuildFailed,      ///< the library could not build a mesh (out of memory, too large)
  NoMesh,           ///< no mesh has been built
  NoPolygonNearby,  ///< the point is too far from the mesh
  NoPath,           ///< the two points are not connected
  PartialPath,      ///< the path ends at the mesh point nearest to an unreachable goal
  InvalidAgent,
};
const char* nav_status_text(NavStatus status);

/// Triangles to build from, in world space; one walkable flag per triangle (0 = obstacle).
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> walkable;
};

struct NavBuildStats {
  int polygons = 0;
  int vertices = 0;
};

struct NavAgentParams {
  float radius = 0.3f;
  float height = 1.8f;
  float max_speed = 3.5f;
  float max_acceleration = 8.0f;
  friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

/// What an agent of the crowd is doing after an update.
struct NavAgentState {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  bool pending = false;        ///< a path is being planned
  bool has_path = false;       ///< a planned path is being followed
  float remaining = 0;         ///< along the path to its end
  bool partial = false;        ///< the path ends short of the target, which cannot be reached
};

class NavBackend {
 public:
  virtual ~NavBackend() = default;

  /// Replaces the mesh (and empties the crowd).
  virtual NavStatus build(const NavGeometry& geometry, const NavSettings& settings, NavBuildStats& stats) = 0;
  /// Drops the mesh and the crowd.
  virtual void clear() = 0;
  virtual bool has_mesh() const = 0;

  /// The closest mesh point within `half_extents` of `point`.
  virtual NavStatus nearest_point(Vec3 point, Vec3 half_extents, Vec3& out) const = 0;
  /// The corners of the shortest path (the start, every turn, the end). With `along_ground`,
  /// also points between them, half a metre apart or closer, at the height of the ground there:
  /// walked from one to the next, the way keeps to the floors and goes up and down the stairs.
  virtual NavStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool along_ground) const = 0;

  /// Places an agent on the mesh near `position`; `id` names it from now on.
  virtual NavStatus add_agent(Vec3 position, const NavAgentParams& params, int& id) = 0;
  virtual void remove_agent(int id) = 0;
  virtual void set_agent_params(int id, const NavAgentParams& params) = 0;
  /// Plans a path to the mesh point nearest `target`.
  virtual NavStatus set_agent_target(int id, Vec3 target) = 0;
  /// Forgets the target; the agent stands still.
  virtual void clear_agent_target(int id) = 0;
  /// Moves every agent by `seconds`.
  virtual void update(float seconds) = 0;
  /// Where the agent is and what it is doing.
  virtual NavAgentState agent_state(int id) const = 0;

  /// Appends the mesh's polygon edges.
  virtual void draw(std::vector<DebugLine>& out) const = 0;
};

}  // namespace engine
