/*
 * Runs one endless routine from the start that switches the bulb off and on and counts each
 * outage.
 */
#include "samples/lamp/flickering_lamp.h"

#include <algorithm>

#include "engine/data/registry.h"

MORWICK_COMPONENT(FlickeringLamp);

void FlickeringLamp::describe(engine::SchemaBuilder<FlickeringLamp>& s) {
  s.field("period", &FlickeringLamp::period)
      .field("off_seconds", &FlickeringLamp::off_seconds)
      .field("bulb", &FlickeringLamp::bulb)
      .required()
      .field("counter", &FlickeringLamp::counter)
      .optional()
      .state("flickers", &FlickeringLamp::flickers)
      .method("Flicker", &FlickeringLamp::Flicker);
}

void FlickeringLamp::on_start() { start_routine(Flicker()); }

engine::Routine FlickeringLamp::Flicker() {
  // Keeps both waits from going negative: with period 2 and off_seconds 5, off is 2 and the lit
  // wait 0. Worked out once, before the loop.
  const float off = std::clamp(off_seconds, 0.0f, period);
  for (;;) {
    co_await engine::seconds(period - off);
    bulb->set_active(false);
    ++flickers;
    if (engine::Text* text = optional_ref(counter)) text->text = "Flickers: " + std::to_string(flickers);
    co_await engine::seconds(off);
    bulb->set_active(true);
  }
}
