/*
 * Loads a scene in the background with activation held back, fills the bar, then waits for
 * `_isClicked` before letting the scene take over. `loading2` and `loading3` start this shared
 * routine with their own scene index.
 */
#include "game/frontend/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "game/ads/admob_by_tarvel.h"

MORWICK_COMPONENT(loading2);
MORWICK_COMPONENT(loading3);

namespace {
constexpr int kCutscene = 5;
constexpr int kGamePlay = 7;
}  // namespace

float ShownLoadProgress(float load_progress) {
  // Scales the held value up to 1, which the loop in `LoadAsync` needs to end: a load held at 0.9
  // shows 0.5 at 0.45 and 1 at 0.9.
  return std::clamp(load_progress / engine::LoadOperation::kHeldProgress, 0.0f, 1.0f);
}

std::string LoadingLabel(float shown_progress) {
  // A hair over, so that a progress of 0.45 (0.4999... in floats) reads as the 50 it is.
  const int percent = static_cast<int>(std::floor(shown_progress * 100 + 1e-3f));
  return "Loading... " + std::to_string(percent) + "%";
}

void LoadingScreen::OnLoadLevelClick(int sceneIndex) { start_routine(LoadAsync(sceneIndex)); }

engine::Routine LoadingScreen::LoadAsync(int sceneIndex) {
  const std::shared_ptr<engine::LoadOperation> op = world().scenes().load_async(sceneIndex);
  // Set before the first wait, or a quick load could switch scenes without the click.
  op->set_allow_activation(false);
  while (_progress < 1) {
    _progress = ShownLoadProgress(op->progress());
    fill->set_fill_amount(_progress);
    text->text = LoadingLabel(_progress);
    co_await engine::next_frame();
  }
  text->text = "Loading Done";
  while (!_isClicked) co_await engine::next_frame();
  op->set_allow_activation(true);
}

void loading2::on_start() {
  admobByTarvel::instance->LoadIntersialAd_Admob();
  admobByTarvel::instance->ShowIntersialAd_Admob();
  start_routine(LoadAsync(kCutscene));
}

void loading3::on_start() { start_routine(LoadAsync(kGamePlay)); }
