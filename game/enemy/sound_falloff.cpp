/*
 * Sets a source's volume each late frame from the distance between this object and the main
 * camera, scaled from the volume the source had at the start.
 */
#include "game/enemy/sound_falloff.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"

MORWICK_COMPONENT(SoundFalloff);

void SoundFalloff::describe(engine::SchemaBuilder<SoundFalloff>& s) {
  s.field("source", &SoundFalloff::source).optional()
      .field("near_distance", &SoundFalloff::near_distance)
      .field("far_distance", &SoundFalloff::far_distance);
}

void SoundFalloff::on_start() {
  if (!source) source = object().get_component<engine::AudioSource>();
  if (source) full_volume_ = source->volume;
}

float SoundFalloff::gain_at(float distance) const {
  if (distance <= near_distance) return 1;
  // Equal or reversed limits end here, before the division. With limits 1.5 and 14, a distance of
  // 7.75 gives t = 0.5 and a gain of 0.25.
  if (far_distance <= near_distance || distance >= far_distance) return 0;
  const float t = 1 - (distance - near_distance) / (far_distance - near_distance);
  return t * t;
}

void SoundFalloff::on_late_frame() {
  engine::AudioSource* s = source.get();
  const engine::Camera* listener = engine::Camera::main();
  if (!s || !listener) return;
  // Scaled from the stored volume, not the current one, or the fade would compound every frame.
  s->volume = full_volume_ * gain_at(glm::distance(listener->transform().position(), transform().position()));
}
