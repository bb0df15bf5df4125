#pragma once
// The way out of the house as a level's objectives. On a level object it watches the player's
// progress: each of the four main-door tasks (the golden key turned, the code entered, the red
// wire cut, both planks down) and each family member rescued completes one objective, so a
// level whose `Objective` is 7 is won by the level manager (progress recorded, coins paid) when
// the last of them is done, as the tutorial's last step wins level 1.

#include "engine/core/component.h"
#include "engine/data/schema.h"

class EscapeObjectives final : public engine::Component {
 public:
  /// Objectives already reported to the level manager in this run.
  int counted = 0;

  /// How many of the seven steps out are done now (tasks from the player's hands, rescues from
  /// the saved family count).
  static int steps_done();

  void on_frame() override;

  static void describe(engine::SchemaBuilder<EscapeObjectives>& s);
};
