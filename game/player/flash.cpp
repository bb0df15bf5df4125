/*
 * Finds the light once at creation, then adds up frame time and switches the intensity whenever
 * the delay has passed; without a light it stays idle.
 */
#include "game/player/flash.h"

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(flash);

void flash::describe(engine::SchemaBuilder<flash>& s) {
  s.field("delay", &flash::delay)
      .field("minIntensity", &flash::minIntensity)
      .field("maxIntensity", &flash::maxIntensity)
      .field("startAtMin", &flash::startAtMin)
      .state("myLight", &flash::myLight)
      .state("timeElapsed", &flash::timeElapsed)
      .method("ToggleLight", &flash::ToggleLight);
}

void flash::on_create() {
  myLight = object().get_component<engine::Light>();
  if (myLight) myLight->intensity = startAtMin ? minIntensity : maxIntensity;
}

void flash::on_frame() {
  if (!myLight) return;
  timeElapsed += engine::delta_time();
  if (timeElapsed >= delay) {
    // Starting again from 0 drops the surplus: with a delay of 0.1 and frames of 0.04 seconds, the
    // switch comes every 0.12 seconds.
    timeElapsed = 0;
    ToggleLight();
  }
}

void flash::ToggleLight() {
  // Tested here as well because describe also exposes this method for direct calls.
  if (!myLight) return;
  // Exact comparisons: a light dimmed from elsewhere is left alone.
  if (myLight->intensity == minIntensity)
    myLight->intensity = maxIntensity;
  else if (myLight->intensity == maxIntensity)
    myLight->intensity = minIntensity;
}
