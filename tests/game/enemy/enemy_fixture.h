#pragma once
// A small house for Morwick's tests: a walkable floor with its navigation mesh, the player (a
// capsule body tagged "Player" with its camera 1.5 m up), the player's controller (only its
// flags are used), a control panel whose failed panel shows a lost level, and Morwick as the
// prefab builds her: controller, idle radius, agent (off), state machine, kinematic body, path
// follower on a two-point path, eyes with the capture trigger, health record, voices, death view.

#include <memory>
#include <string>

#include "backends/null/null_audio_output.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "game/enemy/detect_collision.h"
#include "game/enemy/enemy_controller.h"
#include "game/enemy/field_of_view.h"
#include "game/enemy/kill_player.h"
#include "game/flow/game_manager_controller.h"
#include "game/player/interact_script.h"
#include "tests/engine/nav/nav_fixture.h"

namespace testing_support {

/// Exact in binary, so distances built from it are exact too.
inline constexpr float kTick = 1.0f / 64;
inline constexpr float kEyeHeight = 1.5f;

class EnemyHouse : public NavFixture {
 public:
  explicit EnemyHouse(float R = 2.5f, float V = 6) {
    world().add_system(std::make_unique<engine::AnimationSystem>(), engine::system_order::kAnimation);
    world().add_system(std::make_unique<engine::AudioSystem>(std::make_unique<engine::NullAudioOutput>()),
                       engine::system_order::kAudio);
    box("floor", {0, -0.1f, 0}, {30, 0.2f, 30}).set_layer(layer("Walkable"));
    EXPECT_EQ(nav.build(settings()), engine::NavStatus::Ok);

    player = &world().create_object("Player");
    player->set_tag("Player");
    player->set_layer(layer("Player"));
    auto& body = player->add_component<engine::RigidBody>();
    body.use_gravity = false;
    body.constraints.freeze_rotation = {true, true, true};
    auto& capsule = player->add_component<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    camera = &world().create_object("Camera", player);
    camera->set_tag("MainCamera");
    camera->transform().set_local_position({0, kEyeHeight, 0});

    hands = &world().create_object("Hands").add_component<interactScript>();
    hands->set_enabled(false);  // only its flags are read here

    engine::Object& panel = world().create_object("ControlPanel");
    panel.set_active(false);  // its own start-up is not under test
    control = &panel.add_component<GameManagerController>();
    failed_panel = &world().create_object("Failed");
    failed_panel->set_active(false);
    control->LevelFailedPanel = failed_panel;

    build_morwick(R, V);
  }

  void build_morwick(float R, float V) {
    morwick = &world().create_object("Morwick");
    morwick->set_tag("Enemy");
    morwick->set_layer(layer("Enemy"));
    morwick->set_active(false);  // wake her once every field is set, as a scene does
    enemy = &morwick->add_component<EnemyController>();
    sight = &morwick->add_component<FieldOfView>();
    sight->viewRadius = V;
    agent = &morwick->add_component<engine::NavAgent>();
    agent->set_enabled(false);
    agent->update_rotation = false;  // her facing is the decision's, not the agent's
    anim = &morwick->add_component<engine::AnimationController>();
    anim->default_state = "Idle";
    for (const char* s : {"Idle", "Run", "Hit"}) anim->states.push_back({s, {}, 1});
    anim->parameters.push_back({"punch", true});
    auto& body = morwick->add_component<engine::RigidBody>();
    body.is_kinematic = true;
    body.use_gravity = false;
    auto& capsule = morwick->add_component<engine::CapsuleCollider>();
    capsule.radius = 0.28f;
    capsule.height = 1.7f;
    capsule.center = {0, 0.85f, 0};

    engine::Object& route = world().create_object("Route");
    path = &route.add_component<engine::Path>();
    for (engine::Vec3 p : {engine::Vec3(-6, 0, 8), engine::Vec3(6, 0, 8)})
      world().create_object("point", &route).transform().set_position(p);
    follower = &morwick->add_component<engine::PathFollower>();
    follower->path = path;
    follower->speed = 1;
    follower->move_to_path = true;

    eyes_object = &world().create_object("Eyes", morwick);
    eyes_object->transform().set_local_position({0, kEyeHeight, 0});
    eyes = &eyes_object->add_component<KillPlayer>();
    eyes->viewRadius = 10;
    eyes->viewAngle = 90;
    eyes->targetMask = engine::LayerMask::of(layer("Player"));
    eyes->obstacleMask = engine::LayerMask::of(layer("Obstacle"));
    auto& reach = eyes_object->add_component<engine::SphereCollider>();
    reach.is_trigger = true;
    reach.radius = 0.8f;
    reach.center = {0, -0.6f, 0};  // her reach is at the player's chest, below the death view

    health = &world().create_object("Health", morwick).add_component<DetectCollision>();
    health->mEnemyController = enemy;
    death_view = &world().create_object("DeathCamera", camera);
    death_view->set_active(false);
    auto& fall = death_view->add_component<engine::RigidBody>();
    fall.is_kinematic = true;
    fall.use_gravity = false;
    death_view->add_component<engine::SphereCollider>().radius = 0.1f;
    controls = &world().create_object("Controls");
    eyes->Enemy = morwick;
    eyes->Player = player;
    eyes->Camera = death_view;
    eyes->OffObjects = controls;

    enemy->radiuToSearch = R;
    enemy->m_DetectCollision = health;
    enemy->m_GameManagerController = control;
    auto voice = [&](const char* name, const char* clip) {
      auto& s = world().create_object(name, morwick).add_component<engine::AudioSource>();
      s.clip = clip;
      return &s;
    };
    enemy->MorwickSound = voice("Voice", "scream");
    enemy->MorwickSound2 = voice("Strike", "hit");
    enemy->footstepsSound = voice("Footsteps", "footstep_wood_2");
    enemy->MorwickFootstepsSound = &enemy->footstepsSound->object();
    morwick->transform().set_position({0, 0, 20});  // out of everyone's way until a test places her
    morwick->set_active(true);
  }

  /// Places Morwick at `at` (her feet), facing +z, standing still.
  void place_morwick(engine::Vec3 at) {
    morwick->transform().set_position(at);
    morwick->transform().set_rotation(engine::Quat(1, 0, 0, 0));
  }
  void frames(int n) { t.frames(n, kTick); }
  /// Runs frames until `seconds` of game time have passed.
  void run(double seconds) { t.run_for(seconds, kTick); }
  bool rotated_to_rest() const {
    return engine::angle_between(morwick->transform().rotation(), engine::quat_from_euler({0, -90, 0})) < 0.01f;
  }

  engine::Object* player = nullptr;
  engine::Object* camera = nullptr;
  interactScript* hands = nullptr;
  GameManagerController* control = nullptr;
  engine::Object* failed_panel = nullptr;
  engine::Object* morwick = nullptr;
  EnemyController* enemy = nullptr;
  FieldOfView* sight = nullptr;
  engine::NavAgent* agent = nullptr;
  engine::AnimationController* anim = nullptr;
  engine::Path* path = nullptr;
  engine::PathFollower* follower = nullptr;
  engine::Object* eyes_object = nullptr;
  KillPlayer* eyes = nullptr;
  DetectCollision* health = nullptr;
  engine::Object* death_view = nullptr;
  engine::Object* controls = nullptr;
};

}  // namespace testing_support
