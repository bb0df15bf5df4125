/*
 * Runs the start-up sequence of the first scene: preferences, consent, a timed wait, then an
 * asynchronous load. on_create goes straight to GDPRDone when a first run is already stored;
 * otherwise it shows the consent panel and leaves the rest to the two button methods. Both of them
 * go through consent into GDPRDone, which swaps the panel for the loading screen and starts
 * Method, and Method hands over to LoadTheLevel.
 */
#include "game/frontend/splash.h"

#include <string>

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "game/frontend/sound_controller.h"
#include "game/save/player_prefs_manager.h"

MORWICK_COMPONENT(Splash);

namespace {
// Flags of the first run and the consent step are stored as 3 for "set".
constexpr int kSet = 3;
}  // namespace

void Splash::on_create() {
  engine::device().set_keep_screen_awake(true);
  if (PlayerPrefsManager::GetFirstRun() == 0) {
    // Written again on every start until consent is given, so an interrupted first run starts
    // over from the same values.
    PlayerPrefsManager::SetAmbientSound(kSet);
    PlayerPrefsManager::SetAmbientMusic(kSet);
    PlayerPrefsManager::SetIsPlayerNameSet(kSet);
    PlayerPrefsManager::SetLevelsOfStory_One(UnlockLevelOne);
    PlayerPrefsManager::SetLevelsOfStory_Two(UnlockLevelTwo);
    PlayerPrefsManager::SetCurrentlySelectedPlayer(0);
    PlayerPrefsManager::SetCash(startingCash);
    PlayerPrefsManager::SetGold(startingGold);
    PlayerPrefsManager::SetTutorial(0);
  }
  // Nothing in the block above changes this value, so a new player takes the else branch and the
  // sequence rests until a button answers.
  if (PlayerPrefsManager::GetFirstRun() != 0) {
    GDPRDone();
  } else {
    gdprPanel->set_active(true);
    loadingScreen->set_active(false);
  }
}

void Splash::SeeReleventAds() { consent(0); }

void Splash::SeeLessReleventAds() { consent(1); }

void Splash::consent(int gdpr_value) {
  SoundController::instance_->ButtonClickPlay();
  // The answer is stored before GDPRDone marks the first run as done, because later starts skip
  // the panel.
  PlayerPrefsManager::SetGDPRValue(gdpr_value);
  PlayerPrefsManager::SetIsGDPRSet(kSet);
  GDPRDone();
}

void Splash::GDPRDone() {
  // Returning players pass here too and store the same value again.
  PlayerPrefsManager::SetFirstRun(kSet);
  gdprPanel->set_active(false);
  loadingScreen->set_active(true);
  start_routine(Method());
}

engine::Routine Splash::Method() {
  loadingRadial->set_fill_amount(0);
  loadingText->text = "";
  loadingScreen->set_active(true);
  co_await engine::seconds(startDelay);
  // The target is the active build index plus one, so build order matters: from index 0 this loads
  // index 1.
  start_routine(LoadTheLevel(world().scenes().active_index() + 1));
}

engine::Routine Splash::LoadTheLevel(int a) {
  ao = world().scenes().load_async(a);
  while (!ao->done()) {
    const float progress = ao->progress();
    loadingRadial->set_fill_amount(progress);
    // The cast drops the fraction, so a progress of 0.375 reads "37 %".
    loadingText->text = std::to_string(static_cast<int>(progress * 100)) + " %";
    if (progress == engine::LoadOperation::kHeldProgress) {
      loadingRadial->set_fill_amount(1);
      loadingText->text = "100 %";
      ao->set_allow_activation(true);
    }
    // Yields once per pass; without it the loop would spin inside a single frame.
    co_await engine::next_frame();
  }
}

void Splash::describe(engine::SchemaBuilder<Splash>& s) {
  s.field("startDelay", &Splash::startDelay)
      .field("startingCash", &Splash::startingCash)
      .field("startingGold", &Splash::startingGold)
      .field("UnlockLevelOne", &Splash::UnlockLevelOne)
      .field("UnlockLevelTwo", &Splash::UnlockLevelTwo)
      .field("gdprPanel", &Splash::gdprPanel)
      .field("loadingScreen", &Splash::loadingScreen)
      .field("loadingRadial", &Splash::loadingRadial)
      .field("loadingText", &Splash::loadingText)
      .method("SeeReleventAds", &Splash::SeeReleventAds)
      .method("SeeLessReleventAds", &Splash::SeeLessReleventAds)
      .method("GDPRDone", &Splash::GDPRDone);
}
