/*
 * Holds an agent's side of navigation (destination, flags, status), while the NavigationSystem it
 * joins on enabling does the planning and moving. set_destination() has the target checked and a
 * request flagged; the system's next update acts on it and writes status, distance and velocity
 * back here. nav_ links the two and is null while the agent is not registered.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(NavAgent);

void NavAgent::on_enable() {
  if (auto* nav = world().find_system<NavigationSystem>()) nav->add(*this);
}

void NavAgent::on_disable() {
  // remove() leaves the crowd and nulls nav_, so reset_path() then clears only the agent's own
  // fields.
  if (nav_) nav_->remove(*this);
  reset_path();
}

bool NavAgent::set_destination(Vec3 target) {
  // Returning here leaves any earlier destination and status as they were.
  if (!is_live() || !nav_) return false;
  destination_ = target;
  has_destination_ = true;
  arrived_ = false;
  if (nav_->request(*this)) {
    status_ = NavPathStatus::Pending;
    return true;
  }
  has_destination_ = false;
  pending_ = false;
  status_ = NavPathStatus::Unreachable;
  return false;
}

void NavAgent::reset_path() {
  // destination_ keeps its old value, so has_destination_ decides whether it counts.
  has_destination_ = false;
  requested_ = false;
  pending_ = false;
  has_path_ = false;
  remaining_ = 0;
  arrived_ = false;
  status_ = NavPathStatus::Idle;
  velocity_ = Vec3(0);
  // Without this the crowd would go on walking to the old target.
  if (nav_) nav_->let_go(*this);
}

void NavAgent::describe(SchemaBuilder<NavAgent>& s) {
  s.field("speed", &NavAgent::speed)
      .field("acceleration", &NavAgent::acceleration)
      .field("angular_speed", &NavAgent::angular_speed)
      .field("stopping_distance", &NavAgent::stopping_distance)
      .field("radius", &NavAgent::radius)
      .field("height", &NavAgent::height)
      .field("base_offset", &NavAgent::base_offset)
      .field("update_rotation", &NavAgent::update_rotation)
      .property<Vec3>("destination", [](const NavAgent& a) { return a.destination(); },
                      [](NavAgent& a, Vec3 v) { a.set_destination(v); }, false)
      .property<float>("remaining_distance", [](const NavAgent& a) { return a.remaining_distance(); }, nullptr, false)
      .property<bool>("path_pending", [](const NavAgent& a) { return a.path_pending(); }, nullptr, false)
      .property<bool>("has_path", [](const NavAgent& a) { return a.has_path(); }, nullptr, false)
      .property<bool>("arrived", [](const NavAgent& a) { return a.arrived(); }, nullptr, false)
      .property<NavPathStatus>("path_status", [](const NavAgent& a) { return a.path_status(); }, nullptr, false)
      .method("set_destination", &NavAgent::set_destination)
      .method("reset_path", &NavAgent::reset_path);
}

}  // namespace engine
