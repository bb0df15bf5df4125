/*
 * Restores and saves which triggers each slot has used up. On start the flags of all slots are
 * loaded, the restored slot's triggers are destroyed, and the flags are then zeroed for the new
 * run. `SaveNums` later writes one slot's flags back under the same keys.
 */
#include "game/save/saved_triggers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "game/save/checkpoint_keys.h"

MORWICK_COMPONENT(SavedTriggers);

using namespace checkpoint_keys;

void SavedTriggers::describe(engine::SchemaBuilder<SavedTriggers>& s) {
  s.field("TriggerObjects", &SavedTriggers::TriggerObjects)
      .required()
      .field("_NumsSaveds", &SavedTriggers::_NumsSaveds)
      .field("TagTrigger", &SavedTriggers::TagTrigger)
      .method("SaveNums", &SavedTriggers::SaveNums);
}

void SavedTriggers::on_start() {
  engine::Prefs& store = engine::prefs();
  for (size_t n = 0; n < _NumsSaveds.size(); ++n) {
    std::vector<int>& flags = _NumsSaveds[n].SaveTrig;
    // The scene's list length decides how many keys are read; the store is not asked how many it
    // holds.
    for (size_t j = 0; j < flags.size(); ++j)
      flags[j] = store.get_int(TriggerFlagKey(static_cast<int>(n), static_cast<int>(j)));
  }
  const int slot = store.get_int(kNmSav);
  if (store.get_int(kLoad) == 1) {
    // The slot number comes from the store, so it is checked before it is used as an index.
    if (slot < 0 || static_cast<size_t>(slot) >= _NumsSaveds.size()) {
      engine::log_error("SavedTriggers: slot {} is restored, but the scene has {} slots; no trigger is removed", slot,
                        _NumsSaveds.size());
    } else {
      const std::vector<int>& flags = _NumsSaveds[static_cast<size_t>(slot)].SaveTrig;
      // Stops at the shorter list, so with 5 flags and 6 objects the sixth object always stays.
      for (size_t j = 0; j < flags.size() && j < TriggerObjects.size(); ++j)
        if (flags[j] == 1 && TriggerObjects[j]) world().destroy(*TriggerObjects[j]);
    }
  }
  // Must come after the restore, which still needs the loaded values. It clears memory only; the
  // stored flags stay until `SaveNums` writes that slot.
  for (NumsSaveds& record : _NumsSaveds)
    for (int& flag : record.SaveTrig) flag = 0;
}

// Writes the keys of slot `nm` alone, zeros included, so flags from an earlier save in that slot
// are replaced.
void SavedTriggers::SaveNums(int nm) {
  if (nm < 0 || static_cast<size_t>(nm) >= _NumsSaveds.size()) {
    engine::log_error("SavedTriggers: there is no slot {} (the scene has {})", nm, _NumsSaveds.size());
    return;
  }
  const std::vector<int>& flags = _NumsSaveds[static_cast<size_t>(nm)].SaveTrig;
  for (size_t j = 0; j < flags.size(); ++j) engine::prefs().set_int(TriggerFlagKey(nm, static_cast<int>(j)), flags[j]);
}

void SavedTriggers::authoring_warnings(std::vector<std::string>& warnings) const {
  if (_NumsSaveds.size() > static_cast<size_t>(kShortKeyLimit) ||
      TriggerObjects.size() > static_cast<size_t>(kShortKeyLimit)) {
    warnings.push_back(std::to_string(_NumsSaveds.size()) + " slots and " + std::to_string(TriggerObjects.size()) +
                       " trigger objects: numbers from 10 on are saved under \"NmN\" + slot + \"_\" + trigger, "
                       "keys that an older save does not hold");
  }
  // Checked per slot, so each mismatched list gets its own warning.
  for (size_t n = 0; n < _NumsSaveds.size(); ++n) {
    if (_NumsSaveds[n].SaveTrig.size() != TriggerObjects.size())
      warnings.push_back("_NumsSaveds[" + std::to_string(n) + "].SaveTrig has " +
                         std::to_string(_NumsSaveds[n].SaveTrig.size()) + " flags for " +
                         std::to_string(TriggerObjects.size()) + " trigger objects");
  }
}
