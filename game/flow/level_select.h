#pragma once
// The level screen: one button per level; levels above the highest unlocked one are locked when
// `Locked` is set, completed levels wear a badge, and a press stores the level and loads the
// gameplay scene in the background behind a progress bar.

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/schema.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"

class LevelSelect final : public engine::Component {
 public:
  /// The loading overlay shown once a level is chosen.
  engine::Ref<engine::Object> Load_Screen;
  /// Levels above the highest unlocked one cannot be chosen (else every level is open).
  bool Locked = false;
  /// Button i is level i + 1; its child 0 is the completed badge, child 1 the lock icon.
  std::vector<engine::Ref<engine::Button>> LevelButtons;
  /// The running load of the gameplay scene; none before a level is chosen.
  std::shared_ptr<engine::LoadOperation> async;
  /// Load progress, 0..1.
  engine::Ref<engine::Slider> FillBar;

  /// Empty bar, then locks and badges.
  void on_start() override;
  /// The back key, and the bar following the load.
  void on_frame() override;

  /// Stores `level` (from 1) and loads the gameplay scene.
  void PlayLevel(int level);
  /// The screen before this one in the build list.
  void BackBtn();
  /// Ends the game.
  void GameQuit();
  /// Locks the levels not unlocked yet and badges the completed ones.
  void LevelStatus();
  /// Loads the gameplay scene in the background and waits for it.
  engine::Routine LevelStart();

  static void describe(engine::SchemaBuilder<LevelSelect>& s);
};
