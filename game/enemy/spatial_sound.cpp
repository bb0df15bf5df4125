/*
 * Sets a source's volume and pan each late frame from where this object lies relative to the main
 * camera. on_start() stores the full volume that the distance gain then scales; the pan comes from
 * the camera's right-hand direction.
 */
#include "game/enemy/spatial_sound.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"

MORWICK_COMPONENT(SpatialSound);

void SpatialSound::describe(engine::SchemaBuilder<SpatialSound>& s) {
  s.field("source", &SpatialSound::source)
      .optional()
      .field("near_distance", &SpatialSound::near_distance)
      .field("far_distance", &SpatialSound::far_distance)
      .field("pan_width", &SpatialSound::pan_width);
}

void SpatialSound::on_start() {
  if (!source) source = object().get_component<engine::AudioSource>();
  if (source) full_volume_ = source->volume;
}

float SpatialSound::gain_at(float distance) const {
  if (distance <= near_distance) return 1;
  // Must precede the division, which needs far_distance above near_distance. With limits 1.5 and
  // 14, a distance of 4 gives t = 0.8 and a gain of 0.64.
  if (far_distance <= near_distance || distance >= far_distance) return 0;
  const float t = 1 - (distance - near_distance) / (far_distance - near_distance);
  return t * t;
}

float SpatialSound::pan_for(engine::Vec3 ear, engine::Vec3 right, engine::Vec3 at) const {
  const engine::Vec3 to(at.x - ear.x, 0, at.z - ear.z);
  const engine::Vec3 side(right.x, 0, right.z);
  // Normalizing a zero vector would give NaN; side also vanishes when right points straight up or
  // down.
  if (glm::length(to) < 1e-4f || glm::length(side) < 1e-4f) return 0;  // on top of the listener
  // The dot product is the sine of the bearing: with a width of 0.8, a sound straight to the right
  // pans 0.8, and one dead ahead or behind pans 0.
  return std::clamp(pan_width, 0.0f, 1.0f) * glm::dot(glm::normalize(to), glm::normalize(side));
}

void SpatialSound::on_late_frame() {
  engine::AudioSource* s = source.get();
  const engine::Camera* listener = engine::Camera::main();
  if (!s || !listener) return;
  const engine::Transform& ear = listener->transform();
  const engine::Vec3 at = transform().position();
  s->volume = full_volume_ * gain_at(glm::distance(ear.position(), at));
  s->pan = pan_for(ear.position(), ear.right(), at);
}
