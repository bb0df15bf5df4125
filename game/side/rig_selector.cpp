/*
 * Keeps one rig active at a time. `on_start` goes through `Select` too, so with a valid `current`
 * the on/off states saved in the scene are brought in line with it.
 */
#include "game/side/rig_selector.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(RigSelector);

void RigSelector::describe(engine::SchemaBuilder<RigSelector>& s) {
  s.field("rigs", &RigSelector::rigs).required()
      .field("captions", &RigSelector::captions).optional()
      .field("current", &RigSelector::current)
      .method("Select", &RigSelector::Select);
}

void RigSelector::on_start() { Select(current); }

void RigSelector::Select(int index) {
  // Checked before anything changes, so a bad index leaves `current` and the rigs as they were.
  if (index < 0 || index >= static_cast<int>(rigs.size())) {
    engine::log_warning("RigSelector on '{}': there is no rig {} (it has {})", object().name(), index, rigs.size());
    return;
  }
  current = index;
  // Off first, then on: two main cameras must never be live at once.
  for (size_t i = 0; i < rigs.size(); ++i)
    if (static_cast<int>(i) != index) rigs[i]->set_active(false);
  // Runs over its own size and skips empty entries, so there may be fewer captions than rigs.
  for (size_t i = 0; i < captions.size(); ++i)
    if (engine::Object* caption = captions[i].get()) caption->set_active(static_cast<int>(i) == index);
  rigs[static_cast<size_t>(index)]->set_active(true);
}
