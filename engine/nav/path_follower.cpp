#include "engine/nav/path_follower.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(PathFollower);

Ref<PathFollower> PathFollower::instance;

namespace {
/// Moves `position` toward `target` by at most `budget` metres, spending them; true when it got
/// there (with budget to spare for what comes next). `heading` keeps the last way it went.
bool walk_toward(Vec3 target, Vec3& position, float& budget, Vec3& heading) {
  const Vec3 d = target - position;
  const float length = glm::length(d);
  if (length > 1e-6f) heading = d;
  if (length > budget) {
    position += d / length * budget;
    budget = 0;
    return false;
  }
  position = target;
  budget -= length;
  return true;
}
}  // namespace

void PathFollower::plan_approach(Vec3 goal) {
  approach_.clear();
  const NavigationSystem* nav = navigation();
  if (!nav) return;
  std::vector<Vec3> corners;
  // Points along the ground, not only the turns: their heights carry it up and down stairs.
  const NavStatus status = nav->find_path(transform().position(), goal, corners, true);
  if (status != NavStatus::Ok && status != NavStatus::PartialPath) return;
  // The first corner is where the object stands; the last is the goal, left to the path. The
  // mesh lies a little off the floor: the object keeps the height it has above the mesh there.
  approach_lift_ = corners.empty() ? 0 : transform().position().y - corners.front().y;
  for (size_t i = 1; i + 1 < corners.size(); ++i) approach_.push_back(corners[i]);
}

void PathFollower::start_moving() {
  Path* p = path.get();
  if (!p || p->waypoint_count() == 0) {
    log_warning("{}: PathFollower has no path with waypoints to follow", object_path(object()));
    stop();
    return;
  }
  run_path_ = path;
  run_speed_ = speed;
  run_reverse_ = reverse;
  run_loop_ = loop_type;
  count_ = static_cast<int>(p->waypoint_count());
  direction_ = 1;
  if (start_point < 0 || start_point >= count_)
    log_warning("{}: PathFollower start_point {} is outside the path's {} waypoints", object_path(object()), start_point, count_);
  next_ = std::clamp(start_point, 0, count_ - 1);
  pause_timed_ = false;
  pause_left_ = 0;
  state_ = State::Moving;
  approach_.clear();
  if (!move_to_path) {
    transform().set_position(p->waypoint(static_cast<size_t>(path_index(next_))));
    if (!step_on()) state_ = State::Stopped;
  } else {
    plan_approach(p->waypoint(static_cast<size_t>(path_index(next_))));
  }
  written_ = transform().position();
  wrote_ = true;
}

void PathFollower::stop() {
  state_ = State::Stopped;
  approach_.clear();
  pause_timed_ = false;
  pause_left_ = 0;
}

void PathFollower::pause(float seconds) {
  if (state_ == State::Stopped) return;
  state_ = State::Paused;
  pause_timed_ = seconds > 0;
  pause_left_ = seconds;
}

void PathFollower::resume() {
  if (state_ == State::Paused) state_ = State::Moving;
}

int PathFollower::target_waypoint() const { return state_ == State::Stopped ? -1 : path_index(next_); }

int PathFollower::path_index(int travel_index) const { return run_reverse_ ? count_ - 1 - travel_index : travel_index; }

bool PathFollower::step_on() {
  const int candidate = next_ + direction_;
  if (candidate >= 0 && candidate < count_) {
    next_ = candidate;
    return true;
  }
  if (count_ < 2) return false;
  switch (run_loop_) {
    case LoopType::None:
      return false;
    case LoopType::Loop:
      next_ = 0;
      return true;
    case LoopType::PingPong:
      direction_ = -direction_;
      next_ += direction_;
      return true;
  }
  return false;
}

void PathFollower::advance(float seconds) {
  if (state_ == State::Paused) {
    if (!pause_timed_) return;
    pause_left_ -= seconds;
    if (pause_left_ > 0) return;
    // The wait ended during this frame: move for the part of it that is left.
    seconds = -pause_left_;
    pause_left_ = 0;
    pause_timed_ = false;
    state_ = State::Moving;
  }
  if (state_ != State::Moving || seconds <= 0) return;
  Path* p = run_path_.get();
  if (!p || static_cast<int>(p->waypoint_count()) < count_) {
    stop();
    return;
  }
  Transform& t = transform();
  Vec3 position = t.position();
  // Moved by someone else since the last step: find the way back to the path first. Only a
  // move across the floor counts; an agent settling the object onto its mesh is none.
  const Vec3 shift = position - written_;
  if (wrote_ && glm::length(Vec3(shift.x, 0, shift.z)) > 1e-4f)
    plan_approach(p->waypoint(static_cast<size_t>(path_index(next_))));
  Vec3 heading(0);
  float budget = run_speed_ * seconds;
  while (budget > 0 && !approach_.empty()) {
    const Vec3 corner = approach_.front() + Vec3(0, approach_lift_, 0);
    if (!walk_toward(corner, position, budget, heading)) break;
    approach_.erase(approach_.begin());
  }
  // Bounded: a path whose waypoints all stand in one place must not spin forever.
  for (int guard = 0; budget > 0 && guard < 4 * count_ + 16; ++guard) {
    if (!walk_toward(p->waypoint(static_cast<size_t>(path_index(next_))), position, budget, heading)) break;
    if (!step_on()) {
      state_ = State::Stopped;
      break;
    }
  }
  t.set_position(position);
  written_ = position;
  wrote_ = true;
  const Vec3 flat(heading.x, 0, heading.z);
  if (face_path && glm::length(flat) > 1e-6f) t.set_rotation(look_rotation(flat));
}

void PathFollower::on_start() {
  if (move_on_start) start_moving();
}

void PathFollower::on_enable() {
  if (auto* system = world().find_system<PathFollowSystem>()) system->add(*this);
}

void PathFollower::on_disable() {
  if (auto* system = world().find_system<PathFollowSystem>()) system->remove(*this);
}

void PathFollower::describe(SchemaBuilder<PathFollower>& s) {
  s.field("path", &PathFollower::path)
      .field("speed", &PathFollower::speed)
      .field("start_point", &PathFollower::start_point)
      .field("reverse", &PathFollower::reverse)
      .field("loop_type", &PathFollower::loop_type)
      .field("move_on_start", &PathFollower::move_on_start)
      .field("move_to_path", &PathFollower::move_to_path)
      .field("face_path", &PathFollower::face_path)
      .property<bool>("is_moving", [](const PathFollower& f) { return f.is_moving(); }, nullptr, false)
      .property<bool>("is_paused", [](const PathFollower& f) { return f.is_paused(); }, nullptr, false)
      .method("start_moving", &PathFollower::start_moving)
      .method("stop", &PathFollower::stop)
      .method("pause", &PathFollower::pause)
      .method("resume", &PathFollower::resume)
      .method("set_path", &PathFollower::set_path)
      .method("set_speed", &PathFollower::set_speed)
      .method("set_start_point", &PathFollower::set_start_point)
      .method("set_reverse", &PathFollower::set_reverse)
      .method("set_loop_type", &PathFollower::set_loop_type);
}

// ---- the system ---------------------------------------------------------------------------

void PathFollowSystem::add(PathFollower& follower) {
  if (std::find(followers_.begin(), followers_.end(), &follower) == followers_.end()) followers_.push_back(&follower);
}

void PathFollowSystem::remove(PathFollower& follower) { std::erase(followers_, &follower); }

void PathFollowSystem::update(World&, float delta) {
  for (size_t i = 0; i < followers_.size(); ++i)
    if (followers_[i]->is_live()) followers_[i]->advance(delta);
}

}  // namespace engine
