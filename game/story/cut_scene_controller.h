#pragma once
// The intro cutscene: the family drives up, gets out, walks to the door, Morwick comes out, the
// family runs back and the car bursts into flames. The car's arrival starts a fixed timeline of
// delayed steps; the last one marks the cutscene as watched and opens tap-to-play (build index
// 6). The skip button is offered only to players who have watched it to the end before.

#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/nav/nav_agent.h"

class CutSceneController final : public engine::Component {
 public:
  engine::Ref<engine::NavAgent> agent_car;
  /// Where the car stops.
  engine::Ref<engine::Object> carStopPoint1;
  /// Arrival handled. Starts true, so a distance of 0 read before the car's path is planned
  /// does not start the timeline.
  bool a = true;
  /// Carries the `CameraShake` enabled on arrival.
  engine::Ref<engine::Object> camera;
  engine::Ref<engine::Object> camera1;
  engine::Ref<engine::Object> carStopCamera;
  engine::Ref<engine::Object> cameraForMorwick;
  engine::Ref<engine::Object> CarblastCamera;
  engine::Ref<engine::Object> fadeImage;
  engine::Ref<engine::Object> Family;
  engine::Ref<engine::Object> familyInsideCar;
  engine::Ref<engine::Object> familyLookAtHome;
  engine::Ref<engine::Object> familymove;
  engine::Ref<engine::NavAgent> familyMember1, familyMember2, familyMember3, familyMember4;
  engine::Ref<engine::AnimationController> familymembr1, familymembr2, familymembr3, familymembr4;
  engine::Ref<engine::Object> pointAtHome;
  engine::Ref<engine::Object> familyAtHome;
  /// Morwick at the door; switching her animation controller on plays her entrance.
  engine::Ref<engine::Object> MorwickActive;
  engine::Ref<engine::Object> particcle;
  engine::Ref<engine::Object> familyThatsRunsTowardsCar;
  engine::Ref<engine::NavAgent> familyRunsTowardsCar1, familyRunsTowardsCar2, familyRunsTowardsCar3,
      familyRunsTowardsCar4;
  engine::Ref<engine::AnimationController> familyRunTowardsCarAnim1, familyRunTowardsCarAnim2,
      familyRunTowardsCarAnim3, familyRunTowardsCarAnim4;
  engine::Ref<engine::Object> towardsCarPosition;
  engine::Ref<engine::Object> carfamily1, carfamily2, carfamily3;
  /// The bonnet: its animation controller is off while driving, on at the stop.
  engine::Ref<engine::Object> carBonet;
  engine::Ref<engine::Object> carparticle;
  engine::Ref<engine::Object> fireincar;
  engine::Ref<engine::Object> SkipbuttonUI;
  engine::Ref<engine::AudioSource> CarRunSound, CarStopSound, CarBonnetSound, familylookatHometSound, footstaps,
      DoorKnock, morwickOutSound, ScreamSound, fireSound;

  /// Ads, the car's speed and sound, the menu music off, the skip button for a returning viewer.
  void on_start() override;
  /// Drives the car to its stop and starts the timeline on arrival.
  void on_frame() override;

  /// The skip button: tap-to-play at once, the cutscene not marked as watched.
  void skipButton();

  // The timeline, each step scheduling the next.
  void familyActive();
  void fadeImageEnable();
  void lookatHome();
  void movetowardsHome();
  void morwickComesOut();
  void waitMorwick();
  void familyRuns();
  void carBlast();
  void EndCutScene();
  void NextScene();

  static void describe(engine::SchemaBuilder<CutSceneController>& s);

 private:
  /// The timeline has started (the car stopped once).
  bool arrived_ = false;
};
