#include "game/flow/escape_objectives.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(EscapeObjectives);

namespace {
constexpr int kFamily = 3;
}  // namespace

void EscapeObjectives::describe(engine::SchemaBuilder<EscapeObjectives>& s) {
  s.state("counted", &EscapeObjectives::counted);
}

int EscapeObjectives::steps_done() {
  const interactScript* hands = interactScript::instance.get();
  if (!hands) return 0;
  const int tasks = int{hands->isGoldenKeyPicked} + int{hands->isCodePapperPicked} + int{hands->isCutterPicked} +
                    int{hands->isHammerPicked};
  return tasks + std::clamp(engine::prefs().get_int("family", 0), 0, kFamily);
}

void EscapeObjectives::on_frame() {
  LevelManager* manager = LevelManager::instance.get();
  if (!manager) return;
  const int done = steps_done();
  // Once the level is decided (won, or lost to the countdown) nothing more is counted: a step
  // done after the battery died must not turn the loss into a win, nor pay a win twice.
  while (counted < done && manager->Objectives > 0 && GameManager::Instance().GameStatus != "Loose") {
    ++counted;
    --manager->Objectives;
    manager->OnLevelCheck();
  }
}
