#include "engine/nav/navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/read_context.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"

namespace engine {

const char* nav_status_text(NavStatus status) {
  switch (status) {
    case NavStatus::Ok: return "ok";
    case NavStatus::NoGeometry: return "no walkable colliders";
    case NavStatus::BuildFailed: return "the mesh could not be built";
    case NavStatus::NoMesh: return "no navigation mesh";
    case NavStatus::NoPolygonNearby: return "too far from the navigation mesh";
    case NavStatus::NoPath: return "no path";
    case NavStatus::PartialPath: return "only part of the way";
    case NavStatus::InvalidAgent: return "no such agent";
  }
  return "unknown status";
}

namespace {
// How far from the mesh a point may be and still be placed on it.
constexpr Vec3 kPlacementExtents{2.0f, 4.0f, 2.0f};
// An agent this close to its destination has arrived.
constexpr float kArrived = 0.05f;


NavAgentParams params_of(const NavAgent& a) {
  return {std::max(a.radius, 0.0f), std::max(a.height, 0.01f), std::max(a.speed, 0.0f), std::max(a.acceleration, 0.0f)};
}
}  // namespace

NavigationSystem* navigation() {
  return World::has_current() ? World::current().find_system<NavigationSystem>() : nullptr;
}

NavigationSystem::NavigationSystem(World& world, std::unique_ptr<NavBackend> backend)
    : world_(world), backend_(std::move(backend)) {
  MORWICK_ASSERT(backend_, "NavigationSystem needs a backend (see backends/detour)");
  settings_ = NavSettings::defaults(world_.build());
}

NavigationSystem::~NavigationSystem() {
  for (NavAgent* a : agents_) {
    a->nav_ = nullptr;
    a->crowd_id_ = -1;
  }
}

// ---- the mesh -----------------------------------------------------------------------------

NavGeometry NavigationSystem::gather_geometry(const NavSettings& settings) const {
  NavGeometry g;
  const uint32_t wanted = settings.walkable_layers.bits | settings.obstacle_layers.bits;
  world_.each_object([&](Object& o) {
    if (!o.active_in_hierarchy() || !LayerMask{wanted}.contains(o.layer())) return;
    const unsigned char walkable = settings.walkable_layers.contains(o.layer()) ? 1 : 0;
    for (Collider* c : o.get_components<Collider>()) {
      if (!c->is_live() || c->is_trigger) continue;
      const size_t before = g.triangles.size();
      c->append_triangles(g.vertices, g.triangles);
      g.walkable.insert(g.walkable.end(), (g.triangles.size() - before) / 3, walkable);
    }
  });
  return g;
}

NavStatus NavigationSystem::build(const NavSettings& settings, const std::string& label) {
  drop_crowd();
  ++mesh_serial_;
  settings_ = settings;
  const auto start = std::chrono::steady_clock::now();
  const NavGeometry geometry = gather_geometry(settings);
  const bool any_walkable = std::find(geometry.walkable.begin(), geometry.walkable.end(), 1) != geometry.walkable.end();
  NavStatus status = NavStatus::NoGeometry;
  stats_ = {};
  if (any_walkable) {
    status = backend_->build(geometry, settings, stats_);
  } else {
    backend_->clear();
  }
  build_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (status == NavStatus::Ok) {
    log_info("navigation mesh for {}: {} polygons from {} triangles in {:.2f} ms", label, stats_.polygons,
             geometry.triangles.size() / 3, build_ms_);
  } else if (any_walkable) {
    log_error("navigation mesh for {}: {} ({} triangles)", label, nav_status_text(status), geometry.triangles.size() / 3);
  }
  return status;
}

void NavigationSystem::scene_loaded(World& world, Scene& scene) {
  NavSettings settings = NavSettings::defaults(world.build());
  if (const nlohmann::json* section = scene.section("navigation")) {
    WorldReadContext ctx;
    ctx.file = scene.name();
    // The scene reader reported any problem already; a bad section keeps the defaults.
    read_nav_settings(*section, world.build(), settings, ctx);
  }
  build(settings, scene.name());
  built_for_ = &scene;
}

void NavigationSystem::scene_unloading(World&, Scene& scene) {
  if (&scene != built_for_) return;
  drop_crowd();
  backend_->clear();
  ++mesh_serial_;
  built_for_ = nullptr;
}

NavStatus NavigationSystem::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool along_ground) const {
  corners.clear();
  return backend_->find_path(from, to, corners, along_ground);
}

bool NavigationSystem::sample_position(Vec3 point, float max_distance, Vec3& out) const {
  const float d = std::max(max_distance, 0.0f);
  return backend_->nearest_point(point, Vec3(d, std::max(d, kPlacementExtents.y), d), out) == NavStatus::Ok &&
         glm::length(Vec3(out.x - point.x, 0, out.z - point.z)) <= d;
}

void NavigationSystem::debug_lines(std::vector<DebugLine>& out) const { backend_->draw(out); }

// ---- agents -------------------------------------------------------------------------------

void NavigationSystem::add(NavAgent& agent) {
  if (agent.nav_) return;
  agent.nav_ = this;
  agent.crowd_id_ = -1;
  agents_.push_back(&agent);
}

void NavigationSystem::remove(NavAgent& agent) {
  if (agent.nav_ != this) return;
  leave_crowd(agent);
  agent.nav_ = nullptr;
  std::erase(agents_, &agent);
}

void NavigationSystem::leave_crowd(NavAgent& agent) {
  if (agent.crowd_id_ >= 0) backend_->remove_agent(agent.crowd_id_);
  agent.crowd_id_ = -1;
  agent.sent_ = false;
}

void NavigationSystem::let_go(NavAgent& agent) {
  if (agent.crowd_id_ >= 0) backend_->clear_agent_target(agent.crowd_id_);
  agent.sent_ = false;
}

void NavigationSystem::drop_crowd() {
  // The crowd lives with the mesh: agents join the next one where they stand.
  for (NavAgent* a : agents_) {
    a->crowd_id_ = -1;
    a->sent_ = false;
    if (a->has_destination_) a->requested_ = true;
  }
}

bool NavigationSystem::join_crowd(NavAgent& agent) {
  const NavAgentParams params = params_of(agent);
  const Vec3 feet = agent.transform().position() - Vec3(0, agent.base_offset, 0);
  int id = -1;
  const NavStatus status = backend_->add_agent(feet, params, id);
  if (status != NavStatus::Ok) {
    if (!agent.warned_off_mesh_) log_warning("{}: NavAgent is {}", object_path(agent.object()), nav_status_text(status));
    agent.warned_off_mesh_ = true;
    return false;
  }
  agent.warned_off_mesh_ = false;
  agent.crowd_id_ = id;
  const float p[4] = {params.radius, params.height, params.max_speed, params.max_acceleration};
  std::copy(p, p + 4, agent.params_applied_);
  const NavAgentState state = backend_->agent_state(id);
  agent.transform().set_position(state.position + Vec3(0, agent.base_offset, 0));
  agent.written_position_ = agent.transform().position();
  if (agent.has_destination_) agent.requested_ = true;
  return true;
}

bool NavigationSystem::request(NavAgent& agent) {
  if (!backend_->has_mesh()) return false;
  // The place asked for last, already found on this mesh, needs no second search.
  if (agent.checked_mesh_ != mesh_serial_ || agent.checked_destination_ != agent.destination_) {
    Vec3 on_mesh;
    if (backend_->nearest_point(agent.destination_, kPlacementExtents, on_mesh) != NavStatus::Ok) return false;
    agent.checked_destination_ = agent.destination_;
    agent.checked_mesh_ = mesh_serial_;
  }
  agent.requested_ = true;
  agent.pending_ = true;
  return true;
}

void NavigationSystem::update(World&, float delta) {
  if (!backend_->has_mesh() || agents_.empty()) return;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent& a = *agents_[i];
    if (!a.is_live()) continue;
    // Moved by someone else (a teleport, a path follower): start again from there.
    if (a.crowd_id_ >= 0 && a.transform().position() != a.written_position_) leave_crowd(a);
    if (a.crowd_id_ < 0 && !join_crowd(a)) {
      // Off the mesh: nowhere to walk from (it plans again once it stands on the mesh).
      if (a.has_destination_) {
        a.pending_ = false;
        a.status_ = NavPathStatus::Unreachable;
      }
      continue;
    }
    const NavAgentParams params = params_of(a);
    const float p[4] = {params.radius, params.height, params.max_speed, params.max_acceleration};
    if (!std::equal(p, p + 4, a.params_applied_)) {
      backend_->set_agent_params(a.crowd_id_, params);
      std::copy(p, p + 4, a.params_applied_);
    }
    if (a.requested_) {
      a.requested_ = false;
      a.arrived_ = false;
      // Asked again for a place it already stands within its stopping distance of (a chaser
      // re-aiming every frame): it stays put instead of taking one more step each time.
      const Vec3 to = a.destination_ - a.transform().position();
      if (a.stopping_distance > 0 && glm::length(Vec3(to.x, 0, to.z)) <= a.stopping_distance) {
        let_go(a);
        a.pending_ = false;
        a.has_path_ = false;
        a.remaining_ = 0;
        a.arrived_ = true;
        a.status_ = NavPathStatus::Complete;
        continue;
      }
      // The crowd already walks it to this very place: nothing to hand over.
      if (a.sent_ && a.sent_destination_ == a.destination_) {
        a.status_ = NavPathStatus::Pending;
        continue;
      }
      if (backend_->set_agent_target(a.crowd_id_, a.destination_) != NavStatus::Ok) {
        a.pending_ = false;
        a.has_path_ = false;
        a.sent_ = false;
        a.status_ = NavPathStatus::Unreachable;
      } else {
        a.sent_ = true;
        a.sent_destination_ = a.destination_;
        a.status_ = NavPathStatus::Pending;
      }
    }
  }
  if (delta <= 0) return;
  backend_->update(delta);
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent& a = *agents_[i];
    if (!a.is_live() || a.crowd_id_ < 0) continue;
    const NavAgentState s = backend_->agent_state(a.crowd_id_);
    a.pending_ = a.has_destination_ && s.pending;
    a.has_path_ = a.has_destination_ && s.has_path;
    if (!a.pending_ && !a.has_path_) a.sent_ = false;  // arrived, given up or never sent
    a.remaining_ = a.has_path_ ? s.remaining : 0.0f;
    a.velocity_ = s.velocity;
    if (a.has_path_ && !a.pending_) {
      a.status_ = s.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    } else if (a.status_ == NavPathStatus::Pending && !a.pending_ && a.has_destination_) {
      a.status_ = NavPathStatus::Unreachable;  // the crowd gave up
    }
    // A partial path ends on the mesh's edge, and the crowd keeps agents a radius off the edge:
    // near enough is as far as it gets.
    const float stop = std::max({a.stopping_distance, kArrived, s.partial ? 2 * params_of(a).radius : 0.0f});
    if (a.has_path_ && !a.pending_ && a.remaining_ <= stop) {
      let_go(a);
      a.has_path_ = false;
      a.remaining_ = 0;
      a.velocity_ = Vec3(0);
      // At the end of a partial path the agent stands as near as it can get, not there.
      a.arrived_ = a.status_ == NavPathStatus::Complete;
    }
    Transform& t = a.transform();
    t.set_position(s.position + Vec3(0, a.base_offset, 0));
    // Read back what the transform holds (a parent's inverse may round it).
    a.written_position_ = t.position();
    const Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
    if (a.update_rotation && glm::length(flat) > 0.05f)
      t.set_rotation(rotate_towards(t.rotation(), look_rotation(flat), a.angular_speed * delta));
  }
}

}  // namespace engine
