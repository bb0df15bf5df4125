#pragma once
// The trigger objects whose use a checkpoint remembers, and each slot's consumed flags. When the
// scene starts it reads every slot's flags from the store and, when a slot is being restored,
// destroys the triggers that slot had used up; from then on the flags in memory describe this
// run only, until a save writes them.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

/// One slot's consumed flags, one per trigger object (0 or 1).
struct NumsSaveds {
  std::vector<int> SaveTrig;

  static void describe(engine::SchemaBuilder<NumsSaveds>& s) { s.field("SaveTrig", &NumsSaveds::SaveTrig); }
};

class SavedTriggers final : public engine::Component {
 public:
  /// The trigger objects, by index j; one that no longer exists has been used up.
  std::vector<engine::Ref<engine::Object>> TriggerObjects;
  /// One record per slot n; each `SaveTrig` is as long as `TriggerObjects`.
  std::vector<NumsSaveds> _NumsSaveds;
  /// A tag; nothing depends on it.
  std::string TagTrigger;

  /// Reads every slot's flags and, for a restore, removes the used-up triggers.
  void on_start() override;

  /// Writes slot `nm`'s flags to the store.
  void SaveNums(int nm);

  /// Slots or triggers from 10 on (their flags take the longer keys) and flag lists whose length
  /// differs from the trigger list.
  void authoring_warnings(std::vector<std::string>& warnings) const;

  static void describe(engine::SchemaBuilder<SavedTriggers>& s);
};
