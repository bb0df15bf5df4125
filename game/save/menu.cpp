/*
 * Switches menu pages by toggling their objects, keeps three option sliders in step with the prefs
 * store, and hands scene loading to `_LoadScene`. On start the sliders take their positions from
 * the store, or from the live settings where nothing is stored, and `ApplyOptions` then pushes the
 * stored values to the engine. `SaveOptions` writes the sliders to the store and goes through
 * `ApplyOptions` too, so what takes effect is what was stored. Both ways of loading write `kLoad`
 * before calling "_Start": 1 for a restore, with the slot in `kNmSav`, and 0 for a new game.
 * `SavedTriggers` reads those two keys when the scene starts.
 */
#include "game/save/menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_rect.h"
#include "game/save/checkpoint_keys.h"

MORWICK_COMPONENT(Menu);

using namespace checkpoint_keys;

void Menu::describe(engine::SchemaBuilder<Menu>& s) {
  // References marked required are dereferenced without a check in the methods below, while the
  // optional ones go through `optional_ref`. Keep the two in step: a field made optional here
  // needs a check wherever it is used.
  s.field("MenuParentObject", &Menu::MenuParentObject)
      .required()
      .field("SaveLoadParentObject", &Menu::SaveLoadParentObject)
      .required()
      .field("OptionsParentObject", &Menu::OptionsParentObject)
      .required()
      .field("CreditsParentObject", &Menu::CreditsParentObject)
      .required()
      .field("LoadParentObject", &Menu::LoadParentObject)
      .required()
      .field("FoneLoad", &Menu::FoneLoad)
      .optional()
      .field("ButtonsSaved", &Menu::ButtonsSaved)
      .optional()
      .field("SliderSound", &Menu::SliderSound)
      .required()
      .field("SliderGraph", &Menu::SliderGraph)
      .required()
      .field("SliderResolut", &Menu::SliderResolut)
      .required()
      .field("TextTime", &Menu::TextTime)
      .optional()
      .field("Obvod", &Menu::Obvod)
      .optional()
      .field("Obvod2", &Menu::Obvod2)
      .optional()
      .field("_AudioSource", &Menu::_AudioSource)
      .optional()
      .field("ClickClip", &Menu::ClickClip)
      .field("UnderLineClip", &Menu::UnderLineClip)
      .field("_LoadScene", &Menu::_LoadScene)
      .required()
      .method("OnLoadGame", &Menu::OnLoadGame)
      .method("OnLoadLevel", &Menu::OnLoadLevel)
      .method("OnSaveLoad", &Menu::OnSaveLoad)
      .method("ExitSaveLoad", &Menu::ExitSaveLoad)
      .method("OnOptions", &Menu::OnOptions)
      .method("SaveOptions", &Menu::SaveOptions)
      .method("OnCredits", &Menu::OnCredits)
      .method("OnExitCredits", &Menu::OnExitCredits)
      .method("OnExit", &Menu::OnExit)
      .method("OnObvodka", &Menu::OnObvodka)
      .method("OnObvodka2", &Menu::OnObvodka2);
}

void SetAnchoredPosition(engine::Object& element, engine::Vec2 at) {
  if (auto* rect = element.get_component<engine::UiRect>()) rect->anchored_position = at;
}

// A frame the scene does not have is skipped, so callers need no check of their own.
void Menu::MoveFrame(engine::Ref<engine::Image>& frame, engine::Vec2 at) {
  if (engine::Image* image = optional_ref(frame)) SetAnchoredPosition(image->object(), at);
}

void Menu::on_start() {
  engine::Prefs& store = engine::prefs();
  // The index in `ButtonsSaved` is the slot number used in the keys, so reordering the list would
  // put the labels on the wrong slots. Slots without a save keep the text the scene gave them.
  for (size_t n = 0; n < ButtonsSaved.size(); ++n) {
    const int slot = static_cast<int>(n);
    if (store.get_int(SlotKey(kSaved, slot)) == 0) continue;
    if (engine::Text* label = optional_ref(ButtonsSaved[n]))
      label->text = "Saved: " + store.get_text(SlotKey(kTimeSave, slot));
  }
  // Options never saved show the settings as they are: read as 0, they would silence the game
  // and switch a fresh install to an 800 x 600 full screen.
  engine::Device& device = engine::device();
  SliderSound->set_value(store.has_key(kSliderSound) ? store.get_float(kSliderSound) : engine::AudioListener::volume());
  // The slider counts from 0 and the levels from 1: a current level of 3 puts the slider at 2.
  SliderGraph->set_value(store.has_key(kSliderGraph) ? store.get_float(kSliderGraph)
                                                     : static_cast<float>(device.quality_level() - 1));
  // A display mode that matches none of the listed sizes leaves the slider where the scene placed
  // it.
  if (store.has_key(kSliderResolut)) {
    SliderResolut->set_value(store.get_float(kSliderResolut));
  } else if (const auto index = ResolutionIndexOf(device.display_mode())) {
    SliderResolut->set_value(static_cast<float>(*index));
  }
  // Works from the store and not from the sliders, so defaults just shown on a fresh install are
  // not applied as if the player had chosen them.
  ApplyOptions();
}

void Menu::on_frame() {
  const engine::LocalDateTime now = engine::device().local_date_time();
  if (engine::Text* clock = optional_ref(TextTime)) clock->text = ClockText(now.hour, now.minute);
}

// Volume, quality and resolution are handled independently: a missing or unusable value for one
// does not stop the next. It has to run after the store is written, since it never looks at the
// sliders.
void Menu::ApplyOptions() {
  engine::Prefs& store = engine::prefs();
  if (store.has_key(kSliderSound)) engine::AudioListener::set_volume(store.get_float(kSliderSound));
  engine::Device& device = engine::device();
  if (store.has_key(kSliderGraph)) {
    const float graph = store.get_float(kSliderGraph);
    // The conversion can come back empty, for a stored number that fits no level; the engine then
    // keeps its level and the number is logged.
    if (const auto level = QualityLevelFor(graph))
      device.set_quality_level(*level);
    else
      engine::log_error("Menu: the saved graphics quality {} names no level; keeping the current one", graph);
  }
  // This return skips the resolution only, so an option added after it would be skipped too
  // whenever no resolution is stored.
  if (!store.has_key(kSliderResolut)) return;
  if (const auto mode = ResolutionFor(store.get_float(kSliderResolut))) device.set_display_mode(*mode);
}

void Menu::click() {
  if (engine::AudioSource* source = optional_ref(_AudioSource)) source->play_one_shot(ClickClip.get());
}

// Covers the four pages but not the loading objects, which `start_loading` turns on afterwards.
void Menu::hide_pages() {
  MenuParentObject->set_active(false);
  SaveLoadParentObject->set_active(false);
  CreditsParentObject->set_active(false);
  OptionsParentObject->set_active(false);
}

// Expects `from` to be the page now showing; other pages are not touched, so a wrong `from` would
// leave two pages visible.
void Menu::switch_page(engine::Ref<engine::Object>& from, engine::Ref<engine::Object>& to) {
  from->set_active(false);
  to->set_active(true);
}

// Only prepares the loading screen and raises `isLoading`; the caller still has to call "_Start"
// once `kLoad` is written.
void Menu::start_loading() {
  LoadParentObject->set_active(true);
  if (engine::Object* backdrop = optional_ref(FoneLoad)) backdrop->set_active(true);
  _LoadScene->isLoading = true;
}

void Menu::OnLoadGame(int slot) {
  engine::Prefs& store = engine::prefs();
  // Leaves before the click and the page change, so pressing an empty slot has no visible or
  // audible effect.
  if (store.get_int(SlotKey(kSaved, slot)) == 0) return;
  hide_pages();
  // Both keys must be in the store before "_Start": the restore is decided from them and not from
  // an argument.
  store.set_int(kLoad, 1);
  store.set_int(kNmSav, slot);
  click();
  start_loading();
  engine::call_method(*_LoadScene, "_Start");
}

void Menu::OnLoadLevel() {
  click();
  hide_pages();
  start_loading();
  // Clears a 1 left by an earlier restore; otherwise `SavedTriggers` would remove the old slot's
  // triggers from the new game. `kNmSav` can stay, as that class acts on it only while `kLoad` is
  // 1.
  engine::prefs().set_int(kLoad, 0);
  engine::call_method(*_LoadScene, "_Start");
}

void Menu::OnSaveLoad() {
  click();
  switch_page(MenuParentObject, SaveLoadParentObject);
}

void Menu::ExitSaveLoad() {
  click();
  switch_page(SaveLoadParentObject, MenuParentObject);
}

void Menu::OnOptions() {
  click();
  switch_page(MenuParentObject, OptionsParentObject);
}

void Menu::SaveOptions() {
  MoveFrame(Obvod, {0, 0});
  engine::Prefs& store = engine::prefs();
  // All three are written even if only one slider moved, so after the first save each option
  // counts as stored and `on_start` stops falling back to the live settings.
  store.set_float(kSliderSound, SliderSound->value());
  store.set_float(kSliderGraph, SliderGraph->value());
  store.set_float(kSliderResolut, SliderResolut->value());
  ApplyOptions();
  click();
  switch_page(OptionsParentObject, MenuParentObject);
}

void Menu::OnCredits() {
  click();
  switch_page(MenuParentObject, CreditsParentObject);
}

void Menu::OnExitCredits() {
  click();
  MoveFrame(Obvod, {0, 0});
  switch_page(CreditsParentObject, MenuParentObject);
}

void Menu::OnExit() {
  click();
  engine::device().quit();
}

void Menu::OnObvodka(engine::Ref<engine::Text> text) {
  // `text` itself must be set. If its object has no `UiRect` the frame stays put, but the sound
  // below still plays.
  if (auto* rect = text->object().get_component<engine::UiRect>()) MoveFrame(Obvod, rect->anchored_position);
  if (engine::AudioSource* source = optional_ref(_AudioSource)) source->play_one_shot(UnderLineClip.get());
}

void Menu::OnObvodka2(engine::Ref<engine::Text> text) {
  if (auto* rect = text->object().get_component<engine::UiRect>()) MoveFrame(Obvod2, rect->anchored_position);
  if (engine::AudioSource* source = optional_ref(_AudioSource)) source->play_one_shot(UnderLineClip.get());
}
