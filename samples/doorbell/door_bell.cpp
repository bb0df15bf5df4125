/*
 * Counts what enters and leaves the trigger volume, and shows the number of entries on the sign.
 */
#include "samples/doorbell/door_bell.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DoorBell);

void DoorBell::describe(engine::SchemaBuilder<DoorBell>& s) {
  s.field("sign", &DoorBell::sign)
      .optional()
      .state("rings", &DoorBell::rings)
      .state("inside", &DoorBell::inside)
      .state("last", &DoorBell::last);
}

void DoorBell::on_trigger_enter(engine::Collider& other) {
  ++rings;
  ++inside;
  last = other.object().name();
  engine::log_info("DoorBell: ring {} ({})", rings, last);
  // Without a sign the ring is still counted and logged; only the text is skipped.
  if (engine::Text* text = optional_ref(sign)) text->text = "Rings: " + std::to_string(rings);
}

void DoorBell::on_trigger_exit(engine::Collider&) { --inside; }
