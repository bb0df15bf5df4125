/*
 * Writes checkpoint slots to the preferences and reads one back when the scene starts, under keys
 * made of a prefix and the slot number, such as "LoadX2" for slot 2. `PlayerSaved` checks the slot
 * first, then stores position, time and save marks, brings the trigger flags up to date and passes
 * the slot to `SavedTriggers`. At the start, a `kLoad` value of 1 selects the slot named by
 * `kNmSav`; any other value means `ZeroPosition`.
 */
#include "game/save/load_save.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "game/save/checkpoint_keys.h"
#include "game/save/menu.h"

MORWICK_COMPONENT(LoadSave);

using namespace checkpoint_keys;

void LoadSave::describe(engine::SchemaBuilder<LoadSave>& s) {
  s.field("Player", &LoadSave::Player)
      .required()
      .field("ZeroPosition", &LoadSave::ZeroPosition)
      .field("ButtonsSaved", &LoadSave::ButtonsSaved)
      .optional()
      .field("_SavedTriggers", &LoadSave::_SavedTriggers)
      .required()
      .state("_Menu", &LoadSave::_Menu)
      .method("PlayerSaved", &LoadSave::PlayerSaved);
}

void LoadSave::on_start() {
  // The menu is used only for the click sound of `PlayerSaved`; placing the player does not depend
  // on it.
  if (engine::Object* camera = world().find_with_tag("MainCamera")) _Menu = camera->get_component<Menu>();
  engine::Prefs& store = engine::prefs();
  const int n = store.get_int(kNmSav);
  if (store.get_int(kLoad) == 1) {
    transform().set_position({store.get_float(SlotKey(kLoadX, n)), store.get_float(SlotKey(kLoadY, n)),
                              store.get_float(SlotKey(kLoadZ, n))});
  } else {
    transform().set_position(ZeroPosition);
  }
}

void LoadSave::authoring_warnings(std::vector<std::string>& warnings) const {
  const SavedTriggers* triggers = _SavedTriggers.get();
  // Without a `SavedTriggers` there is no count to compare, so this check stays silent.
  if (!triggers || triggers->_NumsSaveds.size() == ButtonsSaved.size()) return;
  warnings.push_back(std::to_string(ButtonsSaved.size()) + " slot labels but " +
                     std::to_string(triggers->_NumsSaveds.size()) +
                     " slots of trigger flags in _SavedTriggers: a slot without flags keeps no used triggers");
}

void LoadSave::PlayerSaved(int numSaved) {
  const int n = numSaved;
  // Valid slots run from 0 to the number of labels less one: with three labels, slot 3 is refused
  // before anything is written. The label lookup at the end relies on this check.
  if (n < 0 || static_cast<size_t>(n) >= ButtonsSaved.size()) {
    engine::log_error("LoadSave: there is no slot {} (the scene has {} slot labels); nothing is saved", n,
                      ButtonsSaved.size());
    return;
  }
  // The click is only a sound: a menu without one still saves.
  if (Menu* menu = optional_ref(_Menu))
    if (engine::AudioSource* source = menu->optional_ref(menu->_AudioSource)) source->play_one_shot(menu->ClickClip.get());
  engine::Prefs& store = engine::prefs();
  const engine::Vec3 at = Player->transform().position();
  store.set_float(SlotKey(kLoadX, n), at.x);
  store.set_float(SlotKey(kLoadY, n), at.y);
  store.set_float(SlotKey(kLoadZ, n), at.z);
  engine::Device& device = engine::device();
  store.set_text(SlotKey(kTimeSave, n), device.format_date_time(device.local_date_time()));
  store.set_int(SlotKey(kSaved, n), 1);
  // Not tied to a slot: it marks that some save exists, and `LoadButt` looks for this key.
  store.set_int(kSav, 1);
  SavedTriggers& triggers = *_SavedTriggers;
  // A slot without a flag list still keeps its position and time; only the marking is skipped.
  if (static_cast<size_t>(n) < triggers._NumsSaveds.size()) {
    std::vector<int>& flags = triggers._NumsSaveds[static_cast<size_t>(n)].SaveTrig;
    // A trigger object that is gone or on its way out counts as used. Flags are matched to objects
    // by index, the shorter list ends the loop, and a flag is only ever raised here, so one
    // already set stays set.
    for (size_t j = 0; j < triggers.TriggerObjects.size() && j < flags.size(); ++j)
      if (!triggers.TriggerObjects[j] || triggers.TriggerObjects[j]->is_destroying()) flags[j] = 1;
  }
  // Comes after the loop so that the flags are current when `SavedTriggers` handles the slot.
  triggers.SaveNums(n);
  if (engine::Text* label = optional_ref(ButtonsSaved[static_cast<size_t>(n)]))
    label->text = "Saved: " + store.get_text(SlotKey(kTimeSave, n));
}
