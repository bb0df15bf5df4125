/*
 * Each frame moves the camera part of the way to a point fixed in the target's local space, then
 * turns it to face the target's origin. The target must be set, as it is used unchecked.
 */
#include "game/side/camera_fallow.h"

#include "engine/core/clock.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(cameraFallow);

namespace {
// Behind the target: a little to its right and above, over the shoulder.
constexpr engine::Vec3 kShoulder{0.75f, 2, 0};
}  // namespace

void cameraFallow::describe(engine::SchemaBuilder<cameraFallow>& s) {
  s.field("target", &cameraFallow::target).required()
      .field("distance", &cameraFallow::distance)
      .field("height", &cameraFallow::height)
      .field("damping", &cameraFallow::damping)
      .field("smoothRotation", &cameraFallow::smoothRotation)
      .field("followBehind", &cameraFallow::followBehind)
      .field("rotationDamping", &cameraFallow::rotationDamping);
}

engine::Vec3 cameraFallow::wanted_position() const {
  const engine::Transform& t = target->transform();
  // With the default distance of 3 this is the local point (0.75, 2, -3), so the camera swings
  // round as the target turns.
  if (followBehind) return t.transform_point(kShoulder + engine::Vec3{0, 0, -distance});
  return t.transform_point({0, height, distance});
}

void cameraFallow::on_frame() {
  const engine::Transform& t = target->transform();
  engine::Transform& self = transform();
  const float dt = engine::delta_time();
  // At damping 5, a frame of 0.02 s closes 0.1 of the remaining gap. Moving first lets the
  // rotation below aim from the new position.
  self.set_position(engine::lerp(self.position(), wanted_position(), dt * damping));
  if (smoothRotation) {
    const engine::Quat wanted = engine::look_rotation(t.position() - self.position(), t.up());
    self.set_rotation(engine::slerp(self.rotation(), wanted, dt * rotationDamping));
  } else {
    self.look_at(t.position(), t.up());
  }
}
