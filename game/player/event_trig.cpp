/*
 * Works as a small state machine in which the contact callbacks set the state and on_frame does
 * the timing, both sharing count and tim.
 */
#include "game/player/event_trig.h"

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"

MORWICK_COMPONENT(EventTrig);

void EventTrig::describe(engine::SchemaBuilder<EventTrig>& s) {
  s.field("NachObject", &EventTrig::NachObject).required()
      .field("Trigger", &EventTrig::Trigger).required()
      .field("DestroyYesNo", &EventTrig::DestroyYesNo)
      .field("TimeDestroy", &EventTrig::TimeDestroy)
      .state("count", &EventTrig::count)
      .state("tim", &EventTrig::tim);
}

void EventTrig::on_trigger_enter(engine::Collider& other) {
  // A count of 1 means the countdown is running, and entering again then reveals nothing.
  if (!NachObject || !Trigger || DestroyYesNo || count != 0) return;
  if (other.object().name() == Trigger->name()) NachObject->set_active(true);
}

void EventTrig::on_trigger_exit(engine::Collider& other) {
  if (!NachObject || !Trigger || DestroyYesNo) return;
  // Leaving a second time during the countdown does not touch tim, so the wait is not restarted.
  if (other.object().name() == Trigger->name()) count = 1;
}

void EventTrig::on_frame() {
  if (count != 1) return;
  tim += engine::delta_time();
  if (tim <= TimeDestroy) return;
  // Each reference is tested separately, as either object may already be gone.
  if (engine::Object* t = Trigger.get()) world().destroy(*t);
  if (engine::Object* n = NachObject.get()) world().destroy(*n);
  count = 0;
  tim = 0;
}
