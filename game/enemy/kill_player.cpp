#include "game/enemy/kill_player.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/path_follower.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/enemy/enemy_controller.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(KillPlayer);

engine::Ref<KillPlayer> KillPlayer::instance;

namespace {
// Heavy enough that nothing left in the house can shove the caught player.
constexpr float kCaughtMass = 40000;
constexpr float kDropDelay = 1.5f;

/// The rigid body of a scene object that must have one; a missing one ends the call like an
/// empty reference does.
engine::RigidBody& body_of(engine::Object& o) {
  auto* body = o.get_component<engine::RigidBody>();
  if (!body) engine::throw_missing_reference(typeid(engine::RigidBody));
  return *body;
}
}  // namespace

void KillPlayer::describe(engine::SchemaBuilder<KillPlayer>& s) {
  s.field("Enemy", &KillPlayer::Enemy).required()
      .field("Player", &KillPlayer::Player).required()
      .field("Camera", &KillPlayer::Camera).required()
      .field("OffObjects", &KillPlayer::OffObjects).optional()
      .field("viewRadius", &KillPlayer::viewRadius)
      .field("viewAngle", &KillPlayer::viewAngle)
      .field("targetMask", &KillPlayer::targetMask)
      .field("obstacleMask", &KillPlayer::obstacleMask)
      .state("CanKill", &KillPlayer::CanKill)
      .state("visibleTargets", &KillPlayer::visibleTargets)
      .state("ReadyTokill", &KillPlayer::ReadyTokill)
      .method("FindVisibleTargets", &KillPlayer::FindVisibleTargets)
      .method("ForOnlySoundDetectionKilled", &KillPlayer::ForOnlySoundDetectionKilled)
      .method("Delay", &KillPlayer::Delay)
      .calls_later("Delay");
}

void KillPlayer::on_create() { instance = this; }

void KillPlayer::on_frame() { FindVisibleTargets(); }

void KillPlayer::FindVisibleTargets() {
  visibleTargets.clear();
  // A world without physics (a bare test world running the scene) has nothing to see.
  engine::PhysicsWorld* physics = world().find_system<engine::PhysicsWorld>();
  if (!physics) return;
  const engine::Vec3 eye = transform().position();
  const engine::Vec3 forward = transform().forward();
  physics->overlap_sphere(eye, viewRadius, targetMask, false, in_reach_);
  for (engine::Collider* c : in_reach_) {
    engine::Object& seen = c->object();
    const engine::Vec3 to = seen.transform().position() - eye;
    const float length = glm::length(to);
    if (length < 1e-6f) continue;  // inside her head: no direction to look along
    const engine::Vec3 dir = to / length;
    const float off_axis = glm::degrees(std::acos(std::clamp(glm::dot(forward, dir), -1.0f, 1.0f)));
    if (!(off_axis < viewAngle * 0.5f)) continue;
    engine::RaycastHit blocked;
    if (physics->raycast(eye, dir, blocked, length, obstacleMask)) {
      ReadyTokill = false;
      continue;
    }
    visibleTargets.push_back(&seen);
    const engine::NavAgent* agent = Enemy->get_component<engine::NavAgent>();
    if (!interactScript::instance->frameSoundGot && agent && agent->enabled()) ReadyTokill = true;
  }
}

engine::Vec3 KillPlayer::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += engine::euler_from_quat(transform().rotation()).y;
  const float a = glm::radians(angleInDegrees);
  return {std::sin(a), 0, std::cos(a)};
}

void KillPlayer::on_trigger_enter(engine::Collider& other) {
  // The house's own volumes (hearing volumes, return points) are no touch: one passing through
  // her reach in the step she catches the player would undo the capture before her attack,
  // leaving the player frozen with the level never failed.
  if (other.is_trigger) return;
  if (other.object().compare_tag("Player") && !interactScript::instance->PlayerisUnderbed && ReadyTokill) {
    engine::log_info("Ready To Kill ");
    if (auto* agent = Enemy->get_component<engine::NavAgent>()) agent->set_enabled(false);
    capture();
  } else {
    CanKill = false;
  }
}

void KillPlayer::ForOnlySoundDetectionKilled() {
  engine::log_info("Ready To Kill ");
  capture();
}

void KillPlayer::capture() {
  engine::RigidBody& player = body_of(*Player);
  engine::RigidBody& enemy = body_of(*Enemy);
  player.mass = kCaughtMass;
  player.angular_drag = 0;
  player.drag = 0;
  enemy.freeze_all();
  player.freeze_all();
  EnemyController& controller = *EnemyController::instance;
  controller.agent->speed = 0;
  controller.anim->play("Hit");
  controller.hit = false;
  if (engine::PathFollower* follower = engine::PathFollower::instance.get()) follower->stop();
  enemy.is_kinematic = true;
  player.is_kinematic = true;
  Camera->set_active(true);
  invoke("Delay", kDropDelay);
  CanKill = true;
  if (engine::Object* controls = optional_ref(OffObjects)) controls->set_active(false);
}

void KillPlayer::Delay() {
  engine::RigidBody& body = body_of(*Camera);
  body.is_kinematic = false;
  body.use_gravity = true;
}
