/*
 * Turns trigger contacts into health loss and delayed reactions. An entry subtracts health by the
 * other object's name or tag, refreshes the bar and queues `animplay`; the same call then checks
 * what is left and may queue `destory`, which starts `RemoveLater`. `EnemyController` lowers the
 * same health directly, without passing through here.
 */
#include "game/enemy/detect_collision.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "game/enemy/enemy_controller.h"

MORWICK_COMPONENT(DetectCollision);

namespace {
constexpr float kFullHealth = 10;
constexpr float kRemoveDelay = 2;

// Compares names exactly and keeps the first match in visiting order; the result is null when no
// object has the name.
engine::Object* find_named(engine::World& world, std::string_view name) {
  engine::Object* found = nullptr;
  world.each_object([&](engine::Object& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}
}  // namespace

void DetectCollision::describe(engine::SchemaBuilder<DetectCollision>& s) {
  s.field("healthPoints", &DetectCollision::healthPoints)
      .field("HealthReduse", &DetectCollision::HealthReduse).optional()
      .field("mEnemyController", &DetectCollision::mEnemyController).required()
      .field("hit", &DetectCollision::hit).optional()
      .state("anim", &DetectCollision::anim)
      .method("animplay", &DetectCollision::animplay)
      .method("destory", &DetectCollision::destory)
      .calls_later("animplay")
      .calls_later("destory");
}

void DetectCollision::on_start() { anim = object().get_component<engine::AnimationController>(); }

void DetectCollision::on_frame() { mEnemyController->hit = false; }

// Health 5 fills the bar to 5 / 10 = 0.5.
void DetectCollision::set_fill() {
  if (engine::Image* bar = optional_ref(HealthReduse)) bar->set_fill_amount(healthPoints / kFullHealth);
}

void DetectCollision::on_trigger_enter(engine::Collider& other) {
  engine::Object& o = other.object();
  if (o.name() == "Tornado") {
    engine::log_info("Tornado Hitting ");
    healthPoints -= 25;
    set_fill();
    invoke("animplay", 0.6f);
    // The trailing space belongs to the name: the lookup is exact, so trimming it would match a
    // different object or none.
    object().set_parent(find_named(world(), "Rotate "));
  }
  if (o.name() == "sword") {
    healthPoints -= 2;
    set_fill();
    const engine::Image* bar = HealthReduse.get();
    engine::log_info("Enemy Healt {}", bar ? bar->fill_amount() : healthPoints / kFullHealth);
    invoke("animplay", 0.2f);
  }
  if (o.compare_tag("CarKiller")) {
    engine::log_info("carHitting");
    healthPoints -= 5;
    set_fill();
    invoke("animplay", 0.3f);
  }
  // The car case is tested first because its limit is higher: from 10, two cars leave 0, and the
  // body turns kinematic with its capsule kept. Otherwise 0.5 or less removes the capsule, as when
  // a tornado takes 10 to -15.
  if (healthPoints <= 1 && o.compare_tag("CarKiller")) {
    if (auto* body = object().get_component<engine::RigidBody>()) body->is_kinematic = true;
    invoke("destory", 1);
  } else if (healthPoints <= 0.5f) {
    if (auto* capsule = object().get_component<engine::CapsuleCollider>()) world().destroy(*capsule);
    invoke("destory", 1);
  }
}

// Entry has already taken 2, so one full pass of the sword costs 4.
void DetectCollision::on_trigger_exit(engine::Collider& other) {
  if (other.object().name() != "sword") return;
  healthPoints -= 2;
  set_fill();
}

void DetectCollision::animplay() {
  anim->play("Hit");
  if (engine::AudioSource* sound = optional_ref(hit)) sound->play();
}

void DetectCollision::destory() {
  anim->play("Die");
  mEnemyController->anim->set_bool("punch", false);
  anim->set_bool("dead", true);
  engine::log_info("enemy Dead");
  start_routine(RemoveLater());
}

// The wait starts in `destory`, itself queued 1 s after the blow, so the object goes about 3 s
// after that blow.
engine::Routine DetectCollision::RemoveLater() {
  co_await engine::seconds(kRemoveDelay);
  world().destroy(object());
}
