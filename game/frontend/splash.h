#pragma once
// The first scene: keeps the screen awake, writes the first-run defaults, asks a new player once
// for advertising consent, then waits behind a loading screen with a radial progress bar and
// loads the next scene of the build.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class Splash final : public engine::Component {
 public:
  /// Seconds on the loading screen before the next scene starts loading.
  int startDelay = 7;
  /// First-run values of "Cash", "Gold", "LevelsOfStory_One" and "LevelsOfStory_Two".
  int startingCash = 100;
  int startingGold = 100;
  int UnlockLevelOne = 1;
  int UnlockLevelTwo = 1;
  /// The consent panel with its two buttons.
  engine::Ref<engine::Object> gdprPanel;
  engine::Ref<engine::Object> loadingScreen;
  /// Radial progress: its fill amount is the load's progress.
  engine::Ref<engine::Image> loadingRadial;
  /// The percentage label.
  engine::Ref<engine::Text> loadingText;
  /// The load started by `LoadTheLevel`.
  std::shared_ptr<engine::LoadOperation> ao;

  /// Screen awake, the first-run defaults while "FirstRun" is 0, then consent or the pause.
  void on_create() override;

  /// Consent to relevant ads ("GDPRValue" 0).
  void SeeReleventAds();
  /// Less relevant ads ("GDPRValue" 1).
  void SeeLessReleventAds();
  /// Marks the first run as done and starts the pause behind the loading screen.
  void GDPRDone();
  /// The pause of `startDelay` seconds, then the load of the next build index.
  engine::Routine Method();
  /// Loads build index `a`, showing its progress.
  engine::Routine LoadTheLevel(int a);

  static void describe(engine::SchemaBuilder<Splash>& s);

 private:
  void consent(int gdpr_value);
};
