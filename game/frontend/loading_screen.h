#pragma once
// The loading-screen scenes: each loads a fixed next scene in the background as soon as it
// starts, fills a bar, shows "Loading... N%" and lets the new scene replace it once the load is
// ready. `loading2` also asks for an interstitial; `loading3` shows no ad.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// What both loading screens share.
class LoadingScreen : public engine::Component {
 public:
  /// The bar; its fill amount is the shown progress.
  engine::Ref<engine::Image> fill;
  /// The progress label.
  engine::Ref<engine::Text> text;
  /// The shown progress, 0..1. Kept in the component: a second load starts from it.
  float _progress = 0;
  /// The scene may switch only while this is true.
  bool _isClicked = true;

  /// Starts the loading routine for another build index (a button).
  void OnLoadLevelClick(int sceneIndex);
  /// Loads `sceneIndex` with activation held, shows the progress, then lets the scene switch.
  engine::Routine LoadAsync(int sceneIndex);

 protected:
  template <class T>
  static void describe_fields(engine::SchemaBuilder<T>& s) {
    s.field("fill", &LoadingScreen::fill)
        .field("text", &LoadingScreen::text)
        .state("_progress", &LoadingScreen::_progress)
        .state("_isClicked", &LoadingScreen::_isClicked)
        .method("OnLoadLevelClick", &LoadingScreen::OnLoadLevelClick);
  }
};

/// The shown progress of a background load: 0.9 (where the engine holds a load that may not
/// switch yet) counts as full.
float ShownLoadProgress(float load_progress);
/// "Loading... " and the whole percentage of a shown progress, then "%".
std::string LoadingLabel(float shown_progress);

/// The loading screen before the cutscene (build index 5), with an interstitial.
class loading2 final : public LoadingScreen {
 public:
  void on_start() override;
  static void describe(engine::SchemaBuilder<loading2>& s) { describe_fields(s); }
};

/// The loading screen before the gameplay scene (build index 7).
class loading3 final : public LoadingScreen {
 public:
  void on_start() override;
  static void describe(engine::SchemaBuilder<loading3>& s) { describe_fields(s); }
};
