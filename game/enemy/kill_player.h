#pragma once
// Morwick's eyes and hands. Her eyes see along a cone: a player seen with nothing in between
// while she chases by sight (and has heard no noise) arms her, and touching an armed Morwick
// captures the player. The capture freezes both of them, takes the controls away and shows the
// death view, which drops to the floor 1.5 s later; the attack that fails the level comes from
// her controller.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/layer.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"

class KillPlayer final : public engine::Component {
 public:
  /// Her eyes, registered when they are created.
  static engine::Ref<KillPlayer> instance;

  // ---- set in the scene: the capture --------------------------------------------------------
  /// Morwick (rigid body and navigation agent).
  engine::Ref<engine::Object> Enemy;
  /// The player's body (rigid body).
  engine::Ref<engine::Object> Player;
  /// The death view: a camera with a rigid body, inactive during play.
  engine::Ref<engine::Object> Camera;
  /// Play-time objects switched off at the capture (the controls).
  engine::Ref<engine::Object> OffObjects;

  // ---- set in the scene: the view cone -----------------------------------------------------
  /// How far she sees, metres.
  float viewRadius = 0;
  /// The cone's full opening, degrees.
  float viewAngle = 0;
  /// Layers she can see (the player).
  engine::LayerMask targetMask = engine::LayerMask::nothing();
  /// Layers that block her sight (walls, doors, furniture).
  engine::LayerMask obstacleMask = engine::LayerMask::nothing();

  // ---- run-time state ----------------------------------------------------------------------
  /// A capture has happened (and no other contact since); the attack gate reads it.
  bool CanKill = false;
  /// What she sees this frame.
  std::vector<engine::Ref<engine::Object>> visibleTargets;
  /// Armed: touching the player captures.
  bool ReadyTokill = false;

  /// Registers `instance`.
  void on_create() override;
  /// Runs the view cone.
  void on_frame() override;
  /// Touching the player while armed captures; any other solid contact clears `CanKill`.
  void on_trigger_enter(engine::Collider& other) override;

  /// The view cone test of this frame.
  void FindVisibleTargets();
  /// A flat unit direction at `angleInDegrees` of yaw (her own yaw added unless global).
  engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  /// The capture, as run by her attack.
  void ForOnlySoundDetectionKilled();
  /// Lets the death view fall (a delayed call, 1.5 s after each capture).
  void Delay();

  static void describe(engine::SchemaBuilder<KillPlayer>& s);

 private:
  /// The capture's steps after its log line.
  void capture();

  std::vector<engine::Collider*> in_reach_;  // this frame's sphere search, kept: it runs every frame
};
