#pragma once
// The mode screen: Easy or Pro, stored under "selectmode" for the gameplay scene. Opening the
// screen clears the choice, so a stored 1 or 2 always comes from the latest visit.

#include "engine/core/component.h"
#include "engine/data/schema.h"

class selectMode final : public engine::Component {
 public:
  /// Clears the choice; native ad and banner.
  void on_start() override;
  /// Logs the stored choice.
  void on_frame() override;

  /// Ad break, "selectmode" 1, the level screen (build index 4).
  void EasyMode();
  /// Ad break, "selectmode" 2, the level screen.
  void ProMode();

  static void describe(engine::SchemaBuilder<selectMode>& s) {
    s.method("EasyMode", &selectMode::EasyMode).method("ProMode", &selectMode::ProMode);
  }

 private:
  void choose(int mode);
};
