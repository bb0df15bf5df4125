#pragma once
// Conversions between the engine's glm types and Bullet's. The only place that knows both.

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace engine::bullet {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_glm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(Vec3 position, Quat rotation) { return btTransform(to_bt(rotation), to_bt(position)); }
inline btMatrix3x3 diagonal(Vec3 d) { return btMatrix3x3(d.x, 0, 0, 0, d.y, 0, 0, 0, d.z); }

}  // namespace engine::bullet
