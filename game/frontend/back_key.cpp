/*
 * Settles a back press in two passes: claims overwrite one another in `on_frame`, and the last
 * claimant answers in `on_late_frame`.
 */
#include "game/frontend/back_key.h"

#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(BackKey);

engine::Ref<BackKey> BackKey::claimant_;

void BackKey::on_frame() {
  if (!engine::input().back_pressed()) return;
  // A window that was set but no longer exists counts as hidden.
  if (while_shown.was_set() && !(while_shown && while_shown->active_in_hierarchy())) return;
  claimant_ = this;
}

void BackKey::on_late_frame() {
  if (claimant_ != this) return;
  claimant_ = nullptr;
  engine::call_bindings(on_back);
}
