#include "game/player/event_trig.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(EventTrig);

void EventTrig::describe(engine::SchemaBuilder<EventTrig>& s) {
  s.field("NachObject", &EventTrig::NachObject)
      .field("Trigger", &EventTrig::Trigger)
      .field("DestroyYesNo", &EventTrig::DestroyYesNo)
      .field("TimeDestroy", &EventTrig::TimeDestroy)
      .state("count", &EventTrig::count)
      .state("tim", &EventTrig::tim);
}

void EventTrig::on_trigger_enter(engine::Collider&) {}
void EventTrig::on_trigger_exit(engine::Collider&) {}
void EventTrig::on_frame() {}
