/*
 * Switches a group of objects together, through one loop for both directions; showing also
 * restores normal time, hiding leaves the time scale alone.
 */
#include "game/frontend/dealy_buttons.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DealyButtons);

void DealyButtons::on_start() {
  engine::log_info("Delay ");
  showagain();
}

void DealyButtons::showagain() {
  engine::set_time_scale(1);
  switch_all(true);
}

void DealyButtons::Hideagain() { switch_all(false); }

void DealyButtons::switch_all(bool on) {
  // The counter is the member `a`, so after a full pass it holds the group's size: 3 for three
  // objects.
  for (a = 0; a < static_cast<int>(Dealy_Buttons.size()); ++a) Dealy_Buttons[static_cast<size_t>(a)]->set_active(on);
}

void DealyButtons::describe(engine::SchemaBuilder<DealyButtons>& s) {
  s.field("Dealy_Buttons", &DealyButtons::Dealy_Buttons)
      .state("a", &DealyButtons::a)
      .method("showagain", &DealyButtons::showagain)
      .method("Hideagain", &DealyButtons::Hideagain);
}
