#pragma once
// The first-person scene's options menu, on the main camera: a main page, the save-and-load page
// with one label per checkpoint slot, options (master volume, graphics quality, resolution),
// credits, new game, load game and exit; a clock; two highlight frames that move onto the entry
// under the pointer. Loading goes through the scene's `LoadScene`.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/load_scene.h"

class Menu final : public engine::Component {
 public:
  /// The pages and the loading backdrop.
  engine::Ref<engine::Object> MenuParentObject;
  engine::Ref<engine::Object> SaveLoadParentObject;
  engine::Ref<engine::Object> OptionsParentObject;
  engine::Ref<engine::Object> CreditsParentObject;
  engine::Ref<engine::Object> LoadParentObject;
  engine::Ref<engine::Object> FoneLoad;
  /// The slot labels, by slot.
  std::vector<engine::Ref<engine::Text>> ButtonsSaved;
  /// Master volume (0..1), graphics quality (level − 1) and screen size (0..3).
  engine::Ref<engine::Slider> SliderSound;
  engine::Ref<engine::Slider> SliderGraph;
  engine::Ref<engine::Slider> SliderResolut;
  /// The clock.
  engine::Ref<engine::Text> TextTime;
  /// The highlight frames.
  engine::Ref<engine::Image> Obvod;
  engine::Ref<engine::Image> Obvod2;
  /// Plays the click of every button and the sound of a frame moving.
  engine::Ref<engine::AudioSource> _AudioSource;
  engine::AssetRef<engine::AudioClip> ClickClip;
  engine::AssetRef<engine::AudioClip> UnderLineClip;
  /// Loads the scene again for a restore or a new game.
  engine::Ref<LoadScene> _LoadScene;

  /// Shows the saved slots' labels and applies the stored options.
  void on_start() override;
  /// Keeps the clock.
  void on_frame() override;

  /// Restores slot `slot` by loading the scene again; nothing when the slot is empty.
  void OnLoadGame(int slot);
  /// Starts fresh.
  void OnLoadLevel();
  /// Main page → checkpoints page, and back.
  void OnSaveLoad();
  void ExitSaveLoad();
  /// Main page → options page.
  void OnOptions();
  /// Stores and applies the three sliders, back to the main page.
  void SaveOptions();
  /// Main page → credits, and back (the frame returns to the first entry).
  void OnCredits();
  void OnExitCredits();
  /// Quits the game.
  void OnExit();
  /// Moves `Obvod` (or `Obvod2`) onto a text element.
  void OnObvodka(engine::Ref<engine::Text> text);
  void OnObvodka2(engine::Ref<engine::Text> text);

  /// Moves a highlight frame (when the scene has it) to `at`.
  void MoveFrame(engine::Ref<engine::Image>& frame, engine::Vec2 at);

  /// Applies the stored volume, quality and resolution; one never stored is left as it is.
  void ApplyOptions();

  static void describe(engine::SchemaBuilder<Menu>& s);

 private:
  void click();
  void hide_pages();
  void switch_page(engine::Ref<engine::Object>& from, engine::Ref<engine::Object>& to);
  void start_loading();
};

/// Puts a UI element's anchored position at `at`.
void SetAnchoredPosition(engine::Object& element, engine::Vec2 at);
