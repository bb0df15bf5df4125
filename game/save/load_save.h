#pragma once
// On the player: saves a checkpoint slot (position, date and time, consumed triggers) from the
// save buttons, and when the scene starts puts the player where the restored slot left them,
// or at the fresh start.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"
#include "game/save/saved_triggers.h"

class Menu;

class LoadSave final : public engine::Component {
 public:
  /// The body whose world position a slot keeps.
  engine::Ref<engine::Object> Player;
  /// Where a fresh start puts the player.
  engine::Vec3 ZeroPosition{0, 0, 0};
  /// The slot labels, by slot.
  std::vector<engine::Ref<engine::Text>> ButtonsSaved;
  engine::Ref<SavedTriggers> _SavedTriggers;
  /// The options menu on the main camera, found when the scene starts.
  engine::Ref<Menu> _Menu;

  /// Places the player: the restored slot's position, or the fresh start.
  void on_start() override;

  /// Saves slot `numSaved` (the save buttons pass their slot).
  void PlayerSaved(int numSaved);

  /// Slot labels that the trigger flags do not match (those slots would save no flags).
  void authoring_warnings(std::vector<std::string>& warnings) const;

  static void describe(engine::SchemaBuilder<LoadSave>& s);
};
