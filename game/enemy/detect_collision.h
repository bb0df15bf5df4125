#pragma once
// A health record. In the house it is the player's: each of Morwick's attacks takes 10 points.
// The side scenes' weapons (a tornado, a sword, a car) hurt whoever carries it through its
// trigger volume, play its "Hit" animation, and at the end play "Die" and remove the object.

#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/data/schema.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"

class EnemyController;

class DetectCollision final : public engine::Component {
 public:
  /// Health left; an attack of Morwick takes 10.
  float healthPoints = 10;
  /// The health bar, filled to health / 10 by the side scenes' weapons.
  engine::Ref<engine::Image> HealthReduse;
  /// Morwick's controller.
  engine::Ref<EnemyController> mEnemyController;
  /// Played with the "Hit" animation.
  engine::Ref<engine::AudioSource> hit;
  /// The controller on the same object, looked up at start.
  engine::Ref<engine::AnimationController> anim;

  /// Takes the controller on the same object.
  void on_start() override;
  /// Clears Morwick's outside alert every frame (her decision recomputes it anyway).
  void on_frame() override;
  /// A tornado, a sword or a car coming in hurts; the last blow removes the object.
  void on_trigger_enter(engine::Collider& other) override;
  /// A sword drawn out hurts again.
  void on_trigger_exit(engine::Collider& other) override;

  /// "Hit" and its sound (a delayed call after a weapon lands).
  void animplay();
  /// "Die", then the object goes 2 s later (a delayed call once health is gone).
  void destory();

  static void describe(engine::SchemaBuilder<DetectCollision>& s);

 private:
  void set_fill();
  engine::Routine RemoveLater();
};
