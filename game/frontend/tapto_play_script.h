#pragma once
// The tap-to-play button: opens the main menu by name.

#include "engine/core/component.h"
#include "engine/data/schema.h"

class TaptoPlayScript final : public engine::Component {
 public:
  /// Loads the scene named "MainMenu".
  void LoadMenuScene();

  static void describe(engine::SchemaBuilder<TaptoPlayScript>& s) {
    s.method("LoadMenuScene", &TaptoPlayScript::LoadMenuScene);
  }
};
