/*
 * Plays the intro in two phases. While the car drives, `on_frame` steers it to its stop, holds the
 * driving look in place and watches the remaining distance; the first true arrival sets
 * `arrived_`, and from then on a chain of delayed steps runs, each swapping cameras, groups or
 * sounds before scheduling the next. The last step and the skip button load the same scene, but
 * only the last step writes the preference that `on_start` reads to offer skipping. With the
 * delays as set, that load comes 25 seconds after arrival.
 */
#include "game/story/cut_scene_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ad_break.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/frontend/sound_controller.h"
#include "game/story/camera_shake.h"

MORWICK_COMPONENT(CutSceneController);

namespace {
constexpr int kAfterCutscene = 6;  // tap to play
constexpr float kCarSpeed = 6;
// The band of remaining distance in which the car brakes: shake and the braking sound.
constexpr float kBrakeFar = 6;
constexpr float kBrakeNear = 5;

// Does nothing for an object without an animation controller; callers dereference their reference
// first, so the object itself must be set.
void set_animator(engine::Object& object, bool on) {
  if (auto* animator = object.get_component<engine::AnimationController>()) animator->set_enabled(on);
}
}  // namespace

void CutSceneController::on_start() {
  admobByTarvel::instance->showBanner_Admob();
  admobByTarvel::instance->RemoveNativeAds_Admob();
  agent_car->speed = kCarSpeed;
  CarRunSound->play();
  SoundController::instance_->StopMusicPlay();
  // A missing preference reads as 0, a first viewing. Nothing in this class switches the button
  // off, so in that case it keeps its authored state.
  if (engine::prefs().get_int("Skipwala", 0) == 1) SkipbuttonUI->set_active(true);
  AdBreak();
}

void CutSceneController::on_frame() {
  agent_car->set_destination(carStopPoint1->transform().position());
  // Once the timeline runs the car only holds its place: the family walking and running past it
  // nudges it off its stop, and that must not start the timeline over.
  if (arrived_) return;
  const float remaining = agent_car->remaining_distance();
  // Both ends count: 5.5 is braking, 4.9 no longer is. At a steady 6 units a second the band lasts
  // about a sixth of a second, so this runs on several frames in a row, not once.
  if (remaining <= kBrakeFar && remaining >= kBrakeNear) {
    camera->get_component<CameraShake>()->set_enabled(true);
    CarRunSound->stop();
    CarStopSound->play();
  }
  if (remaining <= 0) {
    // Example: the first frames read 0 with `a` still true, and nothing starts; the planned path
    // then gives 12 and the branch below clears `a`; the next 0 is a real arrival and starts the
    // timeline.
    if (!a) {
      fadeImage->set_active(true);
      CarStopSound->stop();
      // Steps are scheduled by name, so renaming one means changing the string here, its `method`
      // entry and the `calls_later` list in `describe` together.
      invoke("familyActive", 1);
      a = true;
      arrived_ = true;
    }
  } else {
    // Reapplied on each frame of the drive. Without the `arrived_` return above, a nudged car
    // would come back here mid-timeline, hide the family again and switch the bonnet's animation
    // off.
    Family->set_active(false);
    fadeImage->set_active(false);
    a = false;
    set_animator(*carBonet, false);
    familyInsideCar->set_active(true);
  }
}

// Leaves the preference alone; `on_start` switches the button on only when it is already 1, so a
// returning viewer loses nothing by skipping.
void CutSceneController::skipButton() { world().scenes().load(kAfterCutscene); }

// The fade image has been up since arrival, one second ago. The camera change and the swap from
// the seated family to the one outside happen in the same call that removes it, so neither shows
// early.
void CutSceneController::familyActive() {
  camera1->set_active(false);
  engine::log_info("Dasdasd");
  familyInsideCar->set_active(false);
  fadeImage->set_active(false);
  Family->set_active(true);
  carStopCamera->set_active(true);
  CarBonnetSound->play();
  set_animator(*carBonet, true);
  carparticle->set_active(true);
  invoke("fadeImageEnable", 3);
}

void CutSceneController::fadeImageEnable() {
  Family->set_active(false);
  fadeImage->set_active(true);
  invoke("lookatHome", 2);
}

void CutSceneController::lookatHome() {
  carStopCamera->set_active(false);
  // Left running through the walk to the door; `morwickComesOut` stops it 8 seconds later.
  familylookatHometSound->play();
  Family->set_active(false);
  fadeImage->set_active(false);
  familyLookAtHome->set_active(true);
  invoke("movetowardsHome", 4);
}

void CutSceneController::movetowardsHome() {
  footstaps->play();
  familymove->set_active(true);
  familyLookAtHome->set_active(false);
  const engine::Vec3 door = pointAtHome->transform().position();
  const engine::Ref<engine::NavAgent> walkers[] = {familyMember1, familyMember2, familyMember3, familyMember4};
  const engine::Ref<engine::AnimationController> animators[] = {familymembr1, familymembr2, familymembr3,
                                                                familymembr4};
  // Speeds pair with `walkers` by index, so this list, that array and the loop's 4 must grow
  // together. The next step switches `familymove` off after 4 seconds, in which the walkers can
  // cover at most 8, 6.8, 7.2 and 10.4 units; a door farther away than that is not reached in
  // time.
  const float speeds[] = {2, 1.7f, 1.8f, 2.6f};
  for (int i = 0; i < 4; ++i) walkers[i]->speed = speeds[i];
  for (const auto& animator : animators) animator->play("walk");
  for (const auto& walker : walkers) walker->set_destination(door);
  invoke("morwickComesOut", 4);
}

void CutSceneController::morwickComesOut() {
  DoorKnock->play();
  familylookatHometSound->stop();
  footstaps->stop();
  familymove->set_active(false);
  familyAtHome->set_active(true);
  invoke("waitMorwick", 1);
}

void CutSceneController::waitMorwick() {
  familyAtHome->set_active(false);
  cameraForMorwick->set_active(true);
  morwickOutSound->play();
  particcle->set_active(true);
  set_animator(*MorwickActive, true);
  invoke("familyRuns", 3);
}

void CutSceneController::familyRuns() {
  cameraForMorwick->set_active(false);
  ScreamSound->play();
  familyThatsRunsTowardsCar->set_active(true);
  familyAtHome->set_active(false);
  // The position is read once, so the runners head for where the marker stands now. Unlike the
  // walk to the door, no speeds are set: each runner keeps the one its agent already has.
  const engine::Vec3 car = towardsCarPosition->transform().position();
  for (const auto& runner : {familyRunsTowardsCar1, familyRunsTowardsCar2, familyRunsTowardsCar3, familyRunsTowardsCar4})
    runner->set_destination(car);
  for (const auto& animator :
       {familyRunTowardsCarAnim1, familyRunTowardsCarAnim2, familyRunTowardsCarAnim3, familyRunTowardsCarAnim4})
    animator->play("Run");
  carfamily1->set_active(false);
  carfamily2->set_active(false);
  carfamily3->set_active(false);
  invoke("carBlast", 2);
}

void CutSceneController::carBlast() {
  CarblastCamera->set_active(true);
  fireSound->play();
  fireincar->set_active(true);
  invoke("EndCutScene", 3);
}

void CutSceneController::EndCutScene() {
  fadeImage->set_active(true);
  invoke("NextScene", 2);
}

void CutSceneController::NextScene() {
  // Written before the load is requested, so the mark is in place by the time another scene can
  // run.
  engine::prefs().set_int("Skipwala", 1);
  world().scenes().load(kAfterCutscene);
}

void CutSceneController::describe(engine::SchemaBuilder<CutSceneController>& s) {
  s.field("agent_car", &CutSceneController::agent_car)
      .field("carStopPoint1", &CutSceneController::carStopPoint1)
      .state("a", &CutSceneController::a)
      .state("arrived", &CutSceneController::arrived_)
      .field("camera", &CutSceneController::camera)
      .field("camera1", &CutSceneController::camera1)
      .field("carStopCamera", &CutSceneController::carStopCamera)
      .field("cameraForMorwick", &CutSceneController::cameraForMorwick)
      .field("CarblastCamera", &CutSceneController::CarblastCamera)
      .field("fadeImage", &CutSceneController::fadeImage)
      .field("Family", &CutSceneController::Family)
      .field("familyInsideCar", &CutSceneController::familyInsideCar)
      .field("familyLookAtHome", &CutSceneController::familyLookAtHome)
      .field("familymove", &CutSceneController::familymove)
      .field("familyMember1", &CutSceneController::familyMember1)
      .field("familyMember2", &CutSceneController::familyMember2)
      .field("familyMember3", &CutSceneController::familyMember3)
      .field("familyMember4", &CutSceneController::familyMember4)
      .field("familymembr1", &CutSceneController::familymembr1)
      .field("familymembr2", &CutSceneController::familymembr2)
      .field("familymembr3", &CutSceneController::familymembr3)
      .field("familymembr4", &CutSceneController::familymembr4)
      .field("pointAtHome", &CutSceneController::pointAtHome)
      .field("familyAtHome", &CutSceneController::familyAtHome)
      .field("MorwickActive", &CutSceneController::MorwickActive)
      .field("particcle", &CutSceneController::particcle)
      .field("familyThatsRunsTowardsCar", &CutSceneController::familyThatsRunsTowardsCar)
      .field("familyRunsTowardsCar1", &CutSceneController::familyRunsTowardsCar1)
      .field("familyRunsTowardsCar2", &CutSceneController::familyRunsTowardsCar2)
      .field("familyRunsTowardsCar3", &CutSceneController::familyRunsTowardsCar3)
      .field("familyRunsTowardsCar4", &CutSceneController::familyRunsTowardsCar4)
      .field("familyRunTowardsCarAnim1", &CutSceneController::familyRunTowardsCarAnim1)
      .field("familyRunTowardsCarAnim2", &CutSceneController::familyRunTowardsCarAnim2)
      .field("familyRunTowardsCarAnim3", &CutSceneController::familyRunTowardsCarAnim3)
      .field("familyRunTowardsCarAnim4", &CutSceneController::familyRunTowardsCarAnim4)
      .field("towardsCarPosition", &CutSceneController::towardsCarPosition)
      .field("carfamily1", &CutSceneController::carfamily1)
      .field("carfamily2", &CutSceneController::carfamily2)
      .field("carfamily3", &CutSceneController::carfamily3)
      .field("carBonet", &CutSceneController::carBonet)
      .field("carparticle", &CutSceneController::carparticle)
      .field("fireincar", &CutSceneController::fireincar)
      .field("SkipbuttonUI", &CutSceneController::SkipbuttonUI)
      .field("CarRunSound", &CutSceneController::CarRunSound)
      .field("CarStopSound", &CutSceneController::CarStopSound)
      .field("CarBonnetSound", &CutSceneController::CarBonnetSound)
      .field("familylookatHometSound", &CutSceneController::familylookatHometSound)
      .field("footstaps", &CutSceneController::footstaps)
      .field("DoorKnock", &CutSceneController::DoorKnock)
      .field("morwickOutSound", &CutSceneController::morwickOutSound)
      .field("ScreamSound", &CutSceneController::ScreamSound)
      .field("fireSound", &CutSceneController::fireSound)
      .method("skipButton", &CutSceneController::skipButton)
      .method("familyActive", &CutSceneController::familyActive)
      .method("fadeImageEnable", &CutSceneController::fadeImageEnable)
      .method("lookatHome", &CutSceneController::lookatHome)
      .method("movetowardsHome", &CutSceneController::movetowardsHome)
      .method("morwickComesOut", &CutSceneController::morwickComesOut)
      .method("waitMorwick", &CutSceneController::waitMorwick)
      .method("familyRuns", &CutSceneController::familyRuns)
      .method("carBlast", &CutSceneController::carBlast)
      .method("EndCutScene", &CutSceneController::EndCutScene)
      .method("NextScene", &CutSceneController::NextScene);
  // Each name here is one that this class passes to `invoke`; `skipButton` is left out because no
  // delayed call uses it.
  for (const char* step : {"familyActive", "fadeImageEnable", "lookatHome", "movetowardsHome", "morwickComesOut",
                           "waitMorwick", "familyRuns", "carBlast", "EndCutScene", "NextScene"})
    s.calls_later(step);
}
