#pragma once
// Conversions between the engine's glm vectors and the float triples of Recast and Detour. The
// only place that knows both.

#include "engine/core/math.h"

namespace engine::detour {

inline void to_dt(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vec3 to_glm(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace engine::detour
