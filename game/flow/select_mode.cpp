/*
 * Keeps the player's mode in the prefs, where it outlives the scene: reset to 0 at start, then set
 * by the buttons, which share one path through `choose`.
 */
#include "game/flow/select_mode.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ad_break.h"
#include "game/ads/admob_by_tarvel.h"

MORWICK_COMPONENT(selectMode);

namespace {
constexpr std::string_view kModeKey = "selectmode";
constexpr int kLevelSelect = 4;
}  // namespace

void selectMode::on_start() {
  engine::prefs().set_int(kModeKey, 0);
  admobByTarvel::instance->ShowNativeAds_Admob();
  admobByTarvel::instance->showBanner_Admob();
}

void selectMode::on_frame() {
  // Every frame: kept out of the printed log.
  engine::log_debug("selesct Mode" + std::to_string(engine::prefs().get_int(kModeKey, 0)));
}

void selectMode::EasyMode() { choose(1); }

void selectMode::ProMode() { choose(2); }

void selectMode::choose(int mode) {
  AdBreak();
  // Stored before the load is requested, so the choice is already there when the level screen
  // starts.
  engine::prefs().set_int(kModeKey, mode);
  world().scenes().load(kLevelSelect);
}
