/*
 * Turns the stored progress into locks and badges once at start, then hands a chosen level over to
 * the gameplay scene. `PlayLevel` writes the level to the `GameManager` before it starts the load
 * routine, so the number is in place when the new scene comes up. The routine keeps its load in
 * `async`, which `on_frame` reads to move the bar.
 */
#include "game/flow/level_select.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "game/flow/game_manager.h"
#include "game/save/preferences.h"

MORWICK_COMPONENT(LevelSelect);

namespace {
constexpr size_t kBadge = 0;
constexpr size_t kLock = 1;
// Where the back key leads from here: the loading screen that opens the menus again.
constexpr int kBackKeyScene = 1;

// Gives null for a button built without that child, so the callers skip the icon and still handle
// the other buttons.
engine::Object* child_of(engine::Button& button, size_t index) {
  engine::Object& o = button.object();
  if (index < o.child_count()) return &o.child(index);
  engine::log_error("level button '{}' has no child {} (badge 0, lock 1)", o.name(), index);
  return nullptr;
}
}  // namespace

void LevelSelect::on_start() {
  FillBar->set_value_silently(0);
  LevelStatus();
}

void LevelSelect::LevelStatus() {
  const int unlocked = Preferences::Instance().Level;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    engine::Button& button = *LevelButtons[i];
    // Indices start at 0, levels at 1: with 3 unlocked, buttons 0 to 2 stay open and button 3,
    // level 4, is the first one locked.
    if (static_cast<int>(i) >= unlocked && Locked) {
      button.interactable = false;
    } else if (engine::Object* lock = child_of(button, kLock)) {
      lock->set_active(false);
    }
  }
  // An older or edited store may count more completed levels than there are buttons.
  const int completed = engine::prefs().get_int("IsThumbsup", 0);
  // Negative counts become 0 before the cast; -1 as a `size_t` would be huge and badge every
  // button. A count of 12 with 10 buttons gives 10 badges.
  const size_t badges = std::min(LevelButtons.size(), static_cast<size_t>(std::max(completed, 0)));
  for (size_t i = 0; i < badges; ++i)
    if (engine::Object* badge = child_of(*LevelButtons[i], kBadge)) badge->set_active(true);
}

void LevelSelect::on_frame() {
  if (engine::input().key(engine::Key::Escape)) world().scenes().load(kBackKeyScene);
  if (async) {
    FillBar->set_value_silently(async->progress());
    // From the held value on, the bar shows full instead of the raw progress set just above.
    if (async->progress() >= engine::LoadOperation::kHeldProgress) FillBar->set_value_silently(1);
  }
}

void LevelSelect::PlayLevel(int level) {
  GameManager::Instance().CurrentLevel = level;
  engine::log_info(std::to_string(level) + "Game Manger Level NO ");
  GameManager::Instance().SessionStatus = 1;
  Load_Screen->set_active(true);
  start_routine(LevelStart());
}

engine::Routine LevelSelect::LevelStart() {
  async = world().scenes().load_async("gamePlay");
  co_await *async;
}

void LevelSelect::BackBtn() { world().scenes().load(world().scenes().active_index() - 1); }

void LevelSelect::GameQuit() { engine::device().quit(); }

void LevelSelect::describe(engine::SchemaBuilder<LevelSelect>& s) {
  s.field("Load_Screen", &LevelSelect::Load_Screen)
      .field("Locked", &LevelSelect::Locked)
      .field("LevelButtons", &LevelSelect::LevelButtons)
      .field("FillBar", &LevelSelect::FillBar)
      .method("PlayLevel", &LevelSelect::PlayLevel)
      .method("BackBtn", &LevelSelect::BackBtn)
      .method("GameQuit", &LevelSelect::GameQuit)
      .method("LevelStatus", &LevelSelect::LevelStatus);
}
