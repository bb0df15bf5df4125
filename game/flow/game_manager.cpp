#include "game/flow/game_manager.h"

#include <memory>
#include <optional>

#include "engine/core/launch.h"
#include "engine/prefs/prefs.h"
#include "game/save/preferences.h"

namespace {
std::unique_ptr<GameManager>& record() {
  static std::unique_ptr<GameManager> r;
  return r;
}

// A run that starts in a scene directly (`--scene gamePlay --level 2 --mode pro`) gets what the
// level and mode screens would have stored.
[[maybe_unused]] const bool kHooks = [] {
  engine::register_scene_entry_hook(
      [](engine::World&, const std::string&, std::optional<int> level, const std::string& mode) {
        if (level) {
          GameManager::Instance().CurrentLevel = *level;
          GameManager::Instance().SessionStatus = 1;
        }
        if (mode == "easy") engine::prefs().set_int("selectmode", 1);
        if (mode == "pro") engine::prefs().set_int("selectmode", 2);
      });
  engine::register_process_reset_hook([] {
    GameManager::ResetInstance();
    Preferences::ResetInstanceForTests();  // the next process reads its record afresh
  });
  return true;
}();
}  // namespace

GameManager& GameManager::Instance() {
  if (!record()) record() = std::make_unique<GameManager>();
  return *record();
}

void GameManager::ResetInstance() { record().reset(); }
