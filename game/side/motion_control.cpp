/*
 * Each frame faces the target if there is one, picks a fresh random point relative to the current
 * position, turns part of the way toward it and takes a small step. With a target, `look_at`
 * resets the rotation first, so the turn starts over each frame; without one the turns add up.
 */
#include "game/side/motion_control.h"

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(MotionControl);

void MotionControl::describe(engine::SchemaBuilder<MotionControl>& s) {
  s.field("target", &MotionControl::target).optional()
      .field("movespeed", &MotionControl::movespeed)
      .field("rotationSpeed", &MotionControl::rotationSpeed)
      .field("width", &MotionControl::width)
      .state("myTransform", &MotionControl::myTransform)
      .state("startPosition", &MotionControl::startPosition);
}

void MotionControl::on_start() {
  myTransform = &object();
  startPosition = transform().position();
}

void MotionControl::on_frame() {
  engine::Transform& self = myTransform->transform();
  if (target) {
    self.look_at(target->transform().position());
    engine::log_debug(engine::format("{}: {:.2f} from {}", object().name(),
                                     glm::distance(self.position(), target->transform().position()), target->name()));
  }
  engine::Random& rng = engine::random();
  const int f = rng.range(220, 280);
  const int g = rng.range(25, 50);
  [[maybe_unused]] const int unused = rng.range(220, 280);  // drawn, as ever, to keep the sequence
  const engine::Vec3 here = self.position();
  // x and z share one draw, so the heading is diagonal between them. With `width` 5 and draws of
  // 220 and 25 the point lies 1100 units off along both and 25 up.
  const engine::Vec3 dest{here.x + width * static_cast<float>(f), here.y + static_cast<float>(g),
                          here.z + width * static_cast<float>(f)};
  const float dt = engine::delta_time();
  // At 0.02 s and `rotationSpeed` 1 this covers 2% of the remaining turn.
  self.set_rotation(engine::slerp(self.rotation(), engine::look_rotation(dest - here), dt * static_cast<float>(rotationSpeed)));
  // A step toward the point, not a jump to it: the wanderer drifts instead of vanishing.
  self.set_position(engine::move_towards(here, dest, movespeed * dt));
}
