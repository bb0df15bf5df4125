#pragma once
/// An agent that walks its object along the navigation mesh to a destination: speed,
/// acceleration, turning, stopping distance. A disabled agent neither plans nor moves (and
/// forgets its destination). Remaining distance is 0 before any path has been planned and
/// once the agent has arrived. A destination the mesh does not connect to the agent is
/// walked toward as far as it goes (to the nearest reachable point), and says so in
/// `path_status()`.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class NavigationSystem;

/// How the way to an agent's destination stands.
enum class NavPathStatus {
  Idle,         ///< no destination (none set, arrived and forgotten by `reset_path`, disabled)
  Pending,      ///< set, not yet planned
  Complete,     ///< the path reaches the destination
  Partial,      ///< the destination cannot be reached: the path ends at the nearest point that can
  Unreachable,  ///< no path at all (the agent is off the mesh, or nothing connects)
};
MORWICK_ENUM_NAMES(NavPathStatus, "Idle", "Pending", "Complete", "Partial", "Unreachable");

class NavAgent final : public Component {
 public:
  /// Top speed, metres per second.
  float speed = 3.5f;
  /// Metres per second squared.
  float acceleration = 8.0f;
  /// Degrees per second the object turns toward where it walks.
  float angular_speed = 120.0f;
  /// The agent stops this far from its destination.
  float stopping_distance = 0.0f;
  /// The agent's size on the mesh, metres.
  float radius = 0.3f;
  float height = 1.8f;
  /// Height of the object's origin above the mesh.
  float base_offset = 0.0f;
  /// Turn the object toward its walking direction.
  bool update_rotation = true;

  /// Plans a path to the mesh point nearest `target` and walks there. False when the agent is
  /// disabled, there is no mesh, or the point is far from it.
  bool set_destination(Vec3 target);
  /// Forgets the destination and stops.
  void reset_path();
  Vec3 destination() const { return destination_; }
  bool has_destination() const { return has_destination_; }
  /// Along the path to the destination, metres; 0 before a path and after arriving.
  float remaining_distance() const { return remaining_; }
  /// True from `set_destination` until the path has been planned.
  bool path_pending() const { return pending_; }
  /// True once the agent has stopped at its destination (within `stopping_distance`), until
  /// the next `set_destination` or `reset_path`. Never true when the destination cannot be
  /// reached: the agent then stops short with `path_status()` Partial.
  bool arrived() const { return arrived_; }
  /// Whether the destination can be reached; see `NavPathStatus`.
  NavPathStatus path_status() const { return status_; }
  bool has_path() const { return has_path_; }
  Vec3 velocity() const { return velocity_; }
  /// True while the agent stands on the mesh (it joined the crowd).
  bool on_mesh() const { return crowd_id_ >= 0; }

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<NavAgent>& s);

 private:
  friend class NavigationSystem;
  NavigationSystem* nav_ = nullptr;
  int crowd_id_ = -1;
  Vec3 destination_{0, 0, 0};
  bool has_destination_ = false;
  bool requested_ = false;  // the destination still has to reach the crowd
  bool pending_ = false;
  bool has_path_ = false;
  float remaining_ = 0;
  bool arrived_ = false;
  NavPathStatus status_ = NavPathStatus::Idle;
  Vec3 velocity_{0, 0, 0};
  Vec3 written_position_{0, 0, 0};  // where the system last put the object
  float params_applied_[4] = {0, 0, 0, 0};
  bool warned_off_mesh_ = false;
  // A chaser re-aims at its quarry every frame, mostly at the place it asked for last: the last
  // destination found on the mesh (and which mesh), and the one the crowd is walking it to.
  Vec3 checked_destination_{0, 0, 0};
  uint64_t checked_mesh_ = 0;
  Vec3 sent_destination_{0, 0, 0};
  bool sent_ = false;
};

}  // namespace engine
