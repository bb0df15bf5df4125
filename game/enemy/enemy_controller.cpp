#include "game/enemy/enemy_controller.h"

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/nav/path_follower.h"
#include "game/enemy/detect_collision.h"
#include "game/enemy/field_of_view.h"
#include "game/enemy/kill_player.h"
#include "game/flow/game_manager_controller.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(EnemyController);

engine::Ref<EnemyController> EnemyController::instance;

namespace {
// Her resting pose: she stands looking down the length of the house.
const engine::Vec3 kRestingEuler{0, -90, 0};
// Slower than this she is standing, not running with her agent.
constexpr float kStandingSpeed = 0.05f;
constexpr float kTurnRate = 5.0f;
}  // namespace

void EnemyController::describe(engine::SchemaBuilder<EnemyController>& s) {
  s.field("m_DetectCollision", &EnemyController::m_DetectCollision).required()
      .field("m_GameManagerController", &EnemyController::m_GameManagerController).required()
      .field("radiuToSearch", &EnemyController::radiuToSearch)
      .field("MorwickSound", &EnemyController::MorwickSound).optional()
      .field("MorwickSound2", &EnemyController::MorwickSound2).optional()
      .field("footstepsSound", &EnemyController::footstepsSound).optional()
      .field("MorwickFootstepsSound", &EnemyController::MorwickFootstepsSound).optional()
      .state("target", &EnemyController::target)
      .state("agent", &EnemyController::agent)
      .state("anim", &EnemyController::anim)
      .state("m_interactScript", &EnemyController::m_interactScript)
      .state("distance", &EnemyController::distance)
      .state("patrol", &EnemyController::patrol)
      .state("hit", &EnemyController::hit)
      .state("damgeOnce", &EnemyController::damgeOnce)
      .method("FaceTarget", &EnemyController::FaceTarget)
      .method("WaitToDamagePlayer", &EnemyController::WaitToDamagePlayer);
}

void EnemyController::on_create() { instance = this; }

void EnemyController::on_start() {
  target = world().find_with_tag("MainCamera");
  agent = object().get_component<engine::NavAgent>();
  anim = object().get_component<engine::AnimationController>();
  m_interactScript = world().find_object_of_type<interactScript>();
}

bool EnemyController::travelling() const {
  if (const engine::PathFollower* follower = engine::PathFollower::instance.get(); follower && follower->is_moving())
    return true;
  const engine::NavAgent* a = agent.get();
  return a && a->is_live() && glm::length(a->velocity()) > kStandingSpeed;
}

void EnemyController::voice(engine::AudioSource* sound) {
  if (sound && !sound->is_playing()) sound->play();
}

void EnemyController::on_frame() {
  const interactScript& player = *m_interactScript;
  const bool U = player.PlayerisUnderbed;
  const bool S = player.frameSoundGot;
  const float R = radiuToSearch;
  const float V = FieldOfView::instance->viewRadius;

  // 1-2. What she knows this frame.
  hit = S && !U;
  patrol = !hit;
  const engine::Vec3 goal = target->transform().position();
  distance = glm::distance(goal, transform().position());
  const float d = distance;

  // 3. Standing, she keeps her resting pose while the player is out of reach; walking or
  // running she faces where she goes (the path follower and her agent turn her).
  if (d >= R && !travelling()) transform().set_rotation(engine::quat_from_euler(kRestingEuler));

  // 4-5. Far away, or with the player hidden, she calms down.
  if (d >= kNoiseAttackDistance) anim->set_bool("punch", false);
  if (patrol && ((d > R && d > V) || U)) anim->play("Idle");

  // 6. Within reach, or drawn by a noise: run at the player.
  const bool in_reach = d <= R && !U;
  const bool heard = S && !U;
  if (in_reach || heard) {
    hit = true;
    agent->set_enabled(true);
    agent->speed = kChaseSpeed;
    agent->set_destination(goal);
  }

  // 7. Nothing more unless she is alerted. Back on her path, her agent lets go of the last
  // place it ran to: two movers pulling her at once would hold her there for good.
  if (!(hit && (in_reach || heard))) {
    const engine::PathFollower* follower = engine::PathFollower::instance.get();
    if (follower && follower->is_moving() && agent->enabled() && agent->has_destination()) agent->reset_path();
    return;
  }

  // 8. A chase by sight holds her path while it lasts.
  if (!S && agent->enabled()) {
    agent->set_destination(goal);
    agent->speed = kChaseSpeed;
    if (engine::PathFollower* follower = engine::PathFollower::instance.get()) follower->pause(kPathHold);
  }

  // 9-10. The attack gate.
  patrol = false;
  KillPlayer& killer = *KillPlayer::instance;
  if (!((killer.CanKill && !U) || (S && d <= kNoiseAttackDistance && !U))) {
    hit = false;
    patrol = true;
    return;
  }

  // 11. Drawn by a noise and close enough: the capture.
  if (S) {
    killer.ForOnlySoundDetectionKilled();
    engine::log_info("comes in radius and hit == {}", hit ? "True" : "False");
  }

  // 12. The attack itself, while the player has health to lose.
  if (m_DetectCollision->healthPoints > 2) {
    killer.ForOnlySoundDetectionKilled();
    voice(optional_ref(MorwickSound));
    voice(optional_ref(MorwickSound2));
    if (engine::AudioSource* steps = optional_ref(footstepsSound)) steps->stop();
    anim->play("Hit");
    engine::log_info("{}", m_DetectCollision->healthPoints);
    FaceTarget();
    if (damgeOnce) start_routine(WaitToDamagePlayer());
  } else {
    anim->set_bool("punch", false);
  }
}

void EnemyController::FaceTarget() {
  const engine::Vec3 to = target->transform().position() - transform().position();
  const engine::Vec3 flat(to.x, 0, to.z);
  if (glm::length(flat) < 1e-6f) return;  // standing on the camera's spot: no way to turn
  const engine::Quat wanted = engine::look_rotation(glm::normalize(flat));
  transform().set_rotation(engine::slerp(transform().rotation(), wanted, kTurnRate * engine::delta_time()));
}

engine::Routine EnemyController::WaitToDamagePlayer() {
  damgeOnce = false;
  m_DetectCollision->healthPoints -= kAttackDamage;
  co_await engine::seconds(kAttackRecovery);
  damgeOnce = true;
  if (m_DetectCollision->healthPoints <= 0) {
    m_GameManagerController->levelFailed();
    if (engine::Object* steps = optional_ref(MorwickFootstepsSound)) steps->set_active(false);
  }
}

void EnemyController::on_trigger_enter(engine::Collider& other) {
  if (!other.object().compare_tag("sword")) return;
  engine::log_info("working in enemyController");
  hit = true;
}

void EnemyController::debug_lines(std::vector<engine::DebugLine>& out) const {
  engine::append_wire_sphere(out, transform().position(), radiuToSearch, {1, 0, 0, 1});
}
