#pragma once
// Morwick's mind. Every frame she weighs three things: how far the player's camera is, whether
// the player hides under the bed, and whether a noise has reached her. From them she keeps to
// her path, chases with her navigation agent, or attacks: the capture freezes both of them,
// each attack costs the player 10 health, and 3 s after the last one the level is lost.

#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/data/schema.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/debug_draw.h"

class DetectCollision;
class GameManagerController;
class interactScript;

/// Her chase speed, metres per second.
inline constexpr float kChaseSpeed = 9.0f;
/// How long each sight-chase frame holds her path follower, seconds.
inline constexpr float kPathHold = 15.0f;
/// Within this distance a noise-alerted Morwick attacks, metres.
inline constexpr float kNoiseAttackDistance = 3.0f;
/// Health one attack takes.
inline constexpr float kAttackDamage = 10.0f;
/// From an attack to the check that fails the level, seconds.
inline constexpr float kAttackRecovery = 3.0f;

class EnemyController final : public engine::Component, public engine::DebugDrawSource {
 public:
  /// Morwick's controller, registered when it is created.
  static engine::Ref<EnemyController> instance;

  // ---- looked up at start ------------------------------------------------------------------
  /// The player's camera (tagged "MainCamera"): what she measures against and runs to.
  engine::Ref<engine::Object> target;
  /// Her navigation agent, on her own object.
  engine::Ref<engine::NavAgent> agent;
  /// Her animation controller, on her own object.
  engine::Ref<engine::AnimationController> anim;
  /// The player's interaction controller: hiding and noise.
  engine::Ref<interactScript> m_interactScript;

  // ---- set in the scene --------------------------------------------------------------------
  /// The health record the attack lowers.
  engine::Ref<DetectCollision> m_DetectCollision;
  /// The in-level control panel, told when the level is lost.
  engine::Ref<GameManagerController> m_GameManagerController;
  /// The chase radius R, metres.
  float radiuToSearch = 0;
  /// Her two voices when she attacks.
  engine::Ref<engine::AudioSource> MorwickSound;
  /// The second voice (the strike).
  engine::Ref<engine::AudioSource> MorwickSound2;
  /// Her footsteps, stopped when she attacks.
  engine::Ref<engine::AudioSource> footstepsSound;
  /// The footstep emitter, switched off when the level is lost.
  engine::Ref<engine::Object> MorwickFootstepsSound;

  // ---- run-time state ----------------------------------------------------------------------
  /// Distance from her to `target` this frame, metres (heights included).
  float distance = 0;
  /// Not alerted in this frame.
  bool patrol = true;
  /// Alerted in this frame (within R, or a noise heard), recomputed first thing each frame.
  bool hit = false;
  /// A new attack routine may start; false while one waits.
  bool damgeOnce = true;

  /// Registers `instance`.
  void on_create() override;
  /// Looks up the player's camera, her agent, her state machine and the player's controller.
  void on_start() override;
  /// The per-frame decision: patrol, chase or attack.
  void on_frame() override;
  /// A sword entering her volume alerts her for this frame.
  void on_trigger_enter(engine::Collider& other) override;

  /// Turns her toward the player, flat, a little each frame.
  void FaceTarget();
  /// One attack: health down by 10, then 3 s later the level is lost if health is gone.
  engine::Routine WaitToDamagePlayer();

  /// Her chase radius as a red wire sphere (debug lines, F3).
  void debug_lines(std::vector<engine::DebugLine>& out) const override;

  static void describe(engine::SchemaBuilder<EnemyController>& s);

 private:
  /// Walking along a path or running with her agent: she then faces where she goes.
  bool travelling() const;
  /// Starts `sound` unless it is already sounding, so a held attack screams once, not 60 times a second.
  static void voice(engine::AudioSource* sound);
};
