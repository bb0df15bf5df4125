#pragma once
/// Seeded random numbers. One generator per world, seeded by `--seed`, so headless runs repeat.

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  /// A float in [min, max] (both ends included).
  float range(float min, float max);
  /// An int in [min, max) — the upper end excluded, so `range(0, n)` indexes an array of n.
  int range(int min, int max);
  /// A float in [0, 1].
  float value();
  /// A point inside (or on) the sphere of radius 1.
  Vec3 inside_unit_sphere();
  /// A point on the sphere of radius 1.
  Vec3 on_unit_sphere();

 private:
  std::mt19937_64 engine_;
};

/// The generator of the running world (a process-wide one when no world runs).
Random& random();

}  // namespace engine
