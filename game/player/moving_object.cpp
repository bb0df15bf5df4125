/*
 * Places its object in each frame at a point between two others, worked out from the clock alone,
 * so no error builds up and ends that move are followed.
 */
#include "game/player/moving_object.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(MovingObject);

namespace {
/// A triangle wave: rises from 0 to `length` and falls back, period 2 × `length`.
double ping_pong(double t, double length) {
  const double period = 2 * length;
  // Floor keeps r within one period, for negative t too. With length 1, t = 3.25 gives r = 1.25
  // and a result of 0.75.
  const double r = t - std::floor(t / period) * period;
  return length - std::abs(r - length);
}
}  // namespace

void MovingObject::describe(engine::SchemaBuilder<MovingObject>& s) {
  s.field("Locations", &MovingObject::Locations).required()
      .field("Speed", &MovingObject::Speed)
      .state("myTransform", &MovingObject::myTransform);
}

void MovingObject::on_start() { myTransform = &object(); }

void MovingObject::on_frame() {
  const float p = static_cast<float>(ping_pong(engine::game_time() * Speed, 1));
  // `at` throws if the scene lists fewer than two places.
  const engine::Vec3 a = Locations.at(0)->transform().position();
  const engine::Vec3 b = Locations.at(1)->transform().position();
  myTransform->transform().set_position(engine::lerp(a, b, p));
}
