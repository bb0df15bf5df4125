/*
 * Draws numbers, ranges and points from one shared engine, so the number and order of calls decide
 * every later result.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  // The distribution leaves out its upper bound, so the bound moves one float up to let max itself
  // come out.
  return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(engine_);
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float Random::value() { return range(0.0f, 1.0f); }

Vec3 Random::inside_unit_sphere() {
  // Rejection sampling: uniform in volume, and cheap (about 1.9 tries on average).
  for (;;) {
    const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::on_unit_sphere() {
  for (;;) {
    const Vec3 p = inside_unit_sphere();
    const float len = glm::length(p);
    // A point almost at the centre is drawn again, since dividing by a tiny length is imprecise.
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace engine
