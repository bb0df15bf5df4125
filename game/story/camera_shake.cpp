/*
 * Each frame places the shaken object at its resting local position plus a fresh random offset;
 * offsets never build on the previous frame, so the shake cannot drift.
 */
#include "game/story/camera_shake.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(CameraShake);

void CameraShake::on_create() {
  if (!camTransform) camTransform = &object();
}

void CameraShake::on_enable() { originalPos = camTransform->transform().local_position(); }

void CameraShake::on_frame() {
  engine::Transform& t = camTransform->transform();
  if (shakeDuration > 0) {
    t.set_local_position(originalPos + engine::random().inside_unit_sphere() * shakeAmount);
    // With a `decreaseFactor` of 2, a `shakeDuration` of 1 lasts about half a second.
    shakeDuration -= engine::delta_time() * decreaseFactor;
  } else {
    shakeDuration = 0;
    // Written on every idle frame too, so other local movement of the object is undone while this
    // is enabled.
    t.set_local_position(originalPos);
  }
}

void CameraShake::describe(engine::SchemaBuilder<CameraShake>& s) {
  s.field("camTransform", &CameraShake::camTransform)
      .field("shakeDuration", &CameraShake::shakeDuration)
      .field("shakeAmount", &CameraShake::shakeAmount)
      .field("decreaseFactor", &CameraShake::decreaseFactor)
      .state("originalPos", &CameraShake::originalPos);
}
