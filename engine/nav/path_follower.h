#pragma once
/// Walks an object along a waypoint `Path` at a steady speed, facing where it goes.
///
/// `path`, `speed`, `start_point`, `reverse` and `loop_type` are read when movement starts
/// (`start_moving`): values set while it moves take effect at the next start. The start point
/// counts waypoints in the direction of travel, so with `reverse` point 0 is the path's last
/// waypoint. At the end of the path: `None` stops, `Loop` walks on to the first waypoint and
/// round again, `PingPong` turns back. `pause(seconds)` holds the movement and, when seconds
/// > 0, resumes by itself after that many seconds of game time; `stop` ends it; `start_moving`
/// ends any pause and starts over. The follower created last is `PathFollower::instance`.
///
/// Where a navigation mesh is loaded, the way onto the path goes over it, around walls and up
/// or down stairs at the height of the ground: from where the object stands to the start point
/// (`move_to_path`), and back to the waypoint it was heading for when something else (a
/// navigation agent, a teleport) has moved the object since the follower last did. Without a
/// mesh, or without a way, it walks straight there.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/data/schema.h"
#include "engine/nav/waypoint_path.h"

namespace engine {

enum class LoopType { None, Loop, PingPong };
MORWICK_ENUM_NAMES(LoopType, "None", "Loop", "PingPong")

class PathFollower final : public Component {
 public:
  /// The follower created last (empty once it is destroyed).
  static Ref<PathFollower> instance;

  /// The path walked.
  Ref<Path> path;
  /// Metres per second.
  float speed = 5.0f;
  /// The waypoint, counted in the direction of travel, where movement starts.
  int start_point = 0;
  /// Walk the path from its last waypoint to its first.
  bool reverse = false;
  /// What happens at the end of the path.
  LoopType loop_type = LoopType::None;
  /// Start moving when the component starts.
  bool move_on_start = false;
  /// Walk from where the object stands to the start point, instead of being placed there.
  bool move_to_path = false;
  /// Turn about the vertical axis to face along the path while moving.
  bool face_path = true;

  /// Setters for the fields above (for bindings and scenarios); read at the next start.
  void set_path(Ref<Path> new_path) { path = new_path; }
  void set_speed(float new_speed) { speed = new_speed; }
  void set_start_point(int index) { start_point = index; }
  void set_reverse(bool value) { reverse = value; }
  void set_loop_type(LoopType type) { loop_type = type; }

  /// Starts along the current path from its start point, with the current settings.
  void start_moving();
  /// Ends the movement (and any pause).
  void stop();
  /// Holds the movement; resumes by itself after `seconds` when `seconds` > 0. Pausing again
  /// restarts the wait. Nothing to hold while stopped.
  void pause(float seconds = 0);
  /// Continues a paused movement.
  void resume();

  bool is_moving() const { return state_ == State::Moving; }
  bool is_paused() const { return state_ == State::Paused; }
  /// The waypoint (path index) it is walking toward, or -1 while stopped.
  int target_waypoint() const;

  /// Advances by `seconds` (the path-follow system calls this in the engine-update step).
  void advance(float seconds);

  void on_create() override { instance = this; }
  void on_start() override;
  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<PathFollower>& s);

 private:
  enum class State { Stopped, Moving, Paused };
  int path_index(int travel_index) const;
  /// Steps `next_` to the following waypoint; false when the path has ended.
  bool step_on();
  /// Plans the way from where the object stands to `goal` over the navigation mesh.
  void plan_approach(Vec3 goal);

  State state_ = State::Stopped;
  float pause_left_ = 0;
  bool pause_timed_ = false;
  // The run, as it was set up at the last start.
  Ref<Path> run_path_;
  float run_speed_ = 0;
  bool run_reverse_ = false;
  LoopType run_loop_ = LoopType::None;
  int count_ = 0;      // waypoints when the run started
  int next_ = 0;       // travel index of the waypoint being walked to
  int direction_ = 1;  // +1 forward, -1 on the way back of a ping-pong
  std::vector<Vec3> approach_;  // corners to walk before the next waypoint
  float approach_lift_ = 0;     // the object's height above the mesh where the approach began
  Vec3 written_{0, 0, 0};       // where the follower last put the object
  bool wrote_ = false;
};

/// Moves every enabled path follower in the engine-update step.
class PathFollowSystem final : public System {
 public:
  void update(World& world, float delta) override;
  /// Moves `follower` from now on (its enable hook calls this).
  void add(PathFollower& follower);
  /// Stops moving it.
  void remove(PathFollower& follower);

 private:
  std::vector<PathFollower*> followers_;
};

}  // namespace engine
