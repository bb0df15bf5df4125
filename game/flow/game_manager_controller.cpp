/*
 * Sets the gameplay scene up when it opens and then answers its buttons, with the methods
 * registered in describe() as entry points. The stored "selectmode" decides the set-up: Pro runs
 * the card routine and leaves the controls to its last step, other values show them in on_create.
 * The level number comes from GameManager, which must hold a level both per-level lists cover
 * before on_start runs. The time scale is shared state: failing and pausing nearly stop it,
 * resuming and restarting put it back to 1. Music, clicks and ads pass through helpers that do
 * nothing when their service is absent.
 */
#include "game/flow/game_manager_controller.h"

#include "engine/anim/animation_controller.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/ads/ad_break.h"
#include "game/ads/admob_by_tarvel.h"
#include "game/flow/game_manager.h"
#include "game/frontend/sound_controller.h"

MORWICK_COMPONENT(GameManagerController);

namespace {
constexpr int kEasy = 1;
constexpr int kPro = 2;
constexpr float kCardSeconds = 3.1f;
constexpr int kCards = 4;
// Not 0: play only nearly stops behind these panels.
constexpr float kPausedTimeScale = 1e-5f;
constexpr float kFailedTimeScale = 1e-7f;
constexpr float kMusicVolume = 0.035f;
constexpr float kSound1Delay = 9;
// Counted from Sound1play, not from the level's start: 9 + 12 gives the first Sound2 at 21 s, and
// the 22 s interval the next at 43 s.
constexpr float kSound2Delay = 12;
constexpr float kSound2Interval = 22;
constexpr int kHomeScene = 2;

// With nothing stored this gives 0, which is neither mode: on_create then shows the controls as
// for Easy, but on_start leaves the level object on, since it hides it for kEasy alone.
int select_mode() { return engine::prefs().get_int("selectmode", 0); }
// The count is stored in the preferences and outlives a scene load. Left standing, it would make
// EscapeObjectives count the last run's rescues as steps done in the new one.
void reset_family() { engine::prefs().set_int("family", 0); }

// The services live from the first scene on; a world without them (a tool or test loading the
// scene on its own) still gets a working panel, only without music and ads.
void sound(void (SoundController::*op)()) {
  if (SoundController* s = SoundController::instance_.get()) (s->*op)();
}
void ads(void (admobByTarvel::*op)()) {
  if (admobByTarvel* a = admobByTarvel::instance.get()) (a->*op)();
}
void ad_break() {
  if (admobByTarvel::instance) AdBreak();
}
void click_sound() { sound(&SoundController::ButtonClickPlay); }

/// The component of `T` on `o`; reaching through it throws the engine's missing-reference
/// error (logged with this component and hook) when the object has none.
template <class T>
engine::Ref<T> component_on(const engine::Ref<engine::Object>& o) {
  return o->get_component<T>();
}

// Level 1 reads index 0. A level of 0 turns into a huge index in the cast, so at() throws for it
// just as for a level past the list's end.
engine::Object& per_level(const std::vector<engine::Ref<engine::Object>>& list) {
  return *list.at(static_cast<size_t>(GameManager::Instance().CurrentLevel - 1));
}

void reload_level(engine::World& world) { world.scenes().load(world.scenes().active_index()); }
}  // namespace

void GameManagerController::describe(engine::SchemaBuilder<GameManagerController>& s) {
  s.field("levels", &GameManagerController::levels).required()
      .field("PlayerPosition", &GameManagerController::PlayerPosition).required()
      .field("Player", &GameManagerController::Player).required()
      .field("LevelFailedPanel", &GameManagerController::LevelFailedPanel).required()
      .field("LevelComplatePanel", &GameManagerController::LevelComplatePanel).required()
      .field("PausePanel", &GameManagerController::PausePanel).required()
      .field("anim", &GameManagerController::anim).optional()
      .field("flasshlight", &GameManagerController::flasshlight).required()
      .field("torchOn", &GameManagerController::torchOn).required()
      .field("torchOff", &GameManagerController::torchOff).required()
      .field("Sound1", &GameManagerController::Sound1).optional()
      .field("Sound2", &GameManagerController::Sound2).optional()
      .field("hideObjective", &GameManagerController::hideObjective).required()
      .field("textFields", &GameManagerController::textFields).required()
      .field("joystic", &GameManagerController::joystic).required()
      .field("touchpad", &GameManagerController::touchpad).required()
      .field("camera", &GameManagerController::camera).required()
      .field("torch", &GameManagerController::torch).required()
      .field("pauseee", &GameManagerController::pauseee).required()
      .field("Question", &GameManagerController::Question).required()
      .state("i", &GameManagerController::i)
      .method("ShowTextFields", &GameManagerController::ShowTextFields)
      .method("Sound1play", &GameManagerController::Sound1play)
      .method("Sound2play", &GameManagerController::Sound2play)
      .method("levelFailed", &GameManagerController::levelFailed)
      .method("levelComplete", &GameManagerController::levelComplete)
      .method("pause", &GameManagerController::pause)
      .method("pauseoff", &GameManagerController::pauseoff)
      .method("Restart", &GameManagerController::Restart)
      .method("Restar2", &GameManagerController::Restar2)
      .method("watchVideoToContinue", &GameManagerController::watchVideoToContinue)
      .method("Replay", &GameManagerController::Replay)
      .method("Home", &GameManagerController::Home)
      .method("TorchOn", &GameManagerController::TorchOn)
      .method("TorchOff", &GameManagerController::TorchOff)
      .method("objectiveHide", &GameManagerController::objectiveHide)
      .method("objectiveShow", &GameManagerController::objectiveShow)
      .calls_later("Sound1play")
      .calls_later("Sound2play");
}

void GameManagerController::on_create() {
  if (!SoundController::instance_ || !admobByTarvel::instance)
    engine::log_warning("GameManagerController on '{}': the sound service or the ad wrapper is missing; the panel "
                        "runs without music, clicks or ads",
                        object().name());
  if (select_mode() == kPro) {
    // Only the torch buttons are hidden here; ShowControls(true) brings them back when the last
    // card goes.
    start_routine(ShowTextFields(kCardSeconds));
    torch->set_active(false);
    return;
  }
  // Easy, and a scene opened without the mode screen: the controls at once.
  ShowControls(false);
}

void GameManagerController::ShowControls(bool afterIntro) {
  joystic->set_active(true);
  component_on<engine::Image>(touchpad)->set_enabled(true);
  pauseee->set_active(true);
  torch->set_active(true);
  Question->set_active(afterIntro);
  // Without the intro its first card, shown when the scene opens, goes at once.
  if (!afterIntro) textFields.at(0)->set_active(false);
  component_on<engine::AnimationController>(camera)->set_enabled(false);
}

// With four cards of 3.1 s, card 0 goes at 3.1 s, card 3 at 12.4 s, and the controls appear in
// that same step. The waits run on game time, so a frozen game holds the card on screen.
// textFields needs at least four entries, or at() throws.
engine::Routine GameManagerController::ShowTextFields(float cardTime) {
  i = 0;
  co_await engine::seconds(cardTime);
  for (;;) {
    textFields.at(static_cast<size_t>(i))->set_active(false);
    if (i == kCards - 1)
      ShowControls(true);
    else
      textFields.at(static_cast<size_t>(i + 1))->set_active(true);
    i += 1;
    if (i == kCards) co_return;
    co_await engine::seconds(cardTime);
  }
}

void GameManagerController::on_start() {
  ads(&admobByTarvel::RemoveBanner_Admob);
  ads(&admobByTarvel::RemoveNativeAds_Admob);
  sound(&SoundController::InGamePlay);
  torchOff->set_active(false);
  engine::log_info("{}Yes YEs", GameManager::Instance().CurrentLevel);
  // Switched on in each mode; Easy hides it again in the last step of this hook, once the player
  // has been placed.
  per_level(levels).set_active(true);
  const engine::Transform& start = per_level(PlayerPosition).transform();
  Player->transform().set_position_and_rotation(start.position(), start.rotation());
  invoke("Sound1play", kSound1Delay);
  if (select_mode() == kEasy) per_level(levels).set_active(false);
}

// The volume is written again each frame, so a change made elsewhere to the music loop does not
// last.
void GameManagerController::on_frame() {
  if (SoundController* s = SoundController::instance_.get())
    if (engine::AudioSource* loop = s->optional_ref(s->audioLoop)) loop->volume = kMusicVolume;
}

void GameManagerController::Sound1play() {
  if (auto* sound = optional_ref(Sound1)) sound->play();
  invoke("Sound2play", kSound2Delay);
}

// Schedules itself again on each call, which is what makes the sound repeat.
void GameManagerController::Sound2play() {
  if (auto* sound = optional_ref(Sound2)) sound->play();
  invoke("Sound2play", kSound2Interval);
}

// Time stays nearly stopped after this call, until a restart sets it back to 1.
void GameManagerController::levelFailed() {
  LevelFailedPanel->set_active(true);
  engine::set_time_scale(kFailedTimeScale);
  click_sound();
  ad_break();
  ads(&admobByTarvel::showBanner_Admob);
  ads(&admobByTarvel::ShowNativeAds_Admob);
}

// Unlike levelFailed and pause, this leaves the time scale alone.
void GameManagerController::levelComplete() {
  ad_break();
  ads(&admobByTarvel::showBanner_Admob);
  ads(&admobByTarvel::ShowNativeAds_Admob);
  LevelComplatePanel->set_active(true);
}

void GameManagerController::pause() {
  ad_break();
  ads(&admobByTarvel::showBanner_Admob);
  ads(&admobByTarvel::ShowNativeAds_Admob);
  click_sound();
  PausePanel->set_active(true);
  engine::set_time_scale(kPausedTimeScale);
}

void GameManagerController::pauseoff() {
  ads(&admobByTarvel::showBanner_Admob);
  ads(&admobByTarvel::RemoveNativeAds_Admob);
  PausePanel->set_active(false);
  engine::set_time_scale(1);
}

// The family count goes to 0 so the new run starts with no rescues, and the time scale to 1
// because the fail and pause panels leave it near zero.
void GameManagerController::RestartLevel() {
  ad_break();
  click_sound();
  // The load happens at the end of the frame, so the steps after it still run.
  reload_level(world());
  engine::set_time_scale(1);
  reset_family();
}

void GameManagerController::Restart() { RestartLevel(); }
void GameManagerController::Restar2() { RestartLevel(); }
void GameManagerController::watchVideoToContinue() { RestartLevel(); }

// Like RestartLevel, but it asks the wrapper for its ads directly and closes the complete panel
// itself.
void GameManagerController::Replay() {
  ads(&admobByTarvel::showBanner_Admob);
  ads(&admobByTarvel::ShowIntersialAd_Admob);
  click_sound();
  LevelComplatePanel->set_active(false);
  reload_level(world());
  reset_family();
  engine::set_time_scale(1);
}

void GameManagerController::Home() {
  ad_break();
  world().scenes().load(kHomeScene);
  reset_family();
  click_sound();
}

// The clip is optional, the light and the buttons are not: after each press exactly one of torchOn
// and torchOff is shown, the one for the opposite action.
void GameManagerController::TorchOn() {
  click_sound();
  if (auto* clips = optional_ref(anim)) clips->play("Up");
  flasshlight->set_active(true);
  torchOff->set_active(true);
  torchOn->set_active(false);
}

void GameManagerController::TorchOff() {
  click_sound();
  if (auto* clips = optional_ref(anim)) clips->play("Down");
  flasshlight->set_active(false);
  torchOff->set_active(false);
  torchOn->set_active(true);
}

void GameManagerController::objectiveHide() { hideObjective->set_active(false); }
void GameManagerController::objectiveShow() { hideObjective->set_active(true); }
