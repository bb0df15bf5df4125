#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat quat_from_euler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  // About the parent's (fixed) axes: z applied first, so it sits rightmost.
  return qy * qx * qz;
}

Vec3 euler_from_quat(Quat q) {
  q = glm::normalize(q);
  // Rotation matrix of qy*qx*qz; element m[col][row] in glm.
  const glm::mat3 m = glm::mat3_cast(q);
  // For R = Ry Rx Rz: R[2][1] (row 1, col 2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9995f) deg = 0.0f;
    return deg;
  };
  return {glm::degrees(x), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float angle_between(Quat a, Quat b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  const float angle = angle_between(from, to);
  if (angle <= 1e-4f || angle <= max_degrees) return to;
  return glm::slerp(from, to, max_degrees / angle);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= max_delta || len < 1e-9f) return target;
  return current + d / len * max_delta;
}

float move_towards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Quat slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const Vec3 da = a / la;
  const Vec3 db = b / lb;
  const float length = la + (lb - la) * t;
  Vec3 axis = glm::cross(da, db);
  const float sin_angle = glm::length(axis);
  const float cos_angle = glm::dot(da, db);
  // atan2 keeps small angles exact, where acos of a dot product near 1 cannot.
  const float angle = std::atan2(sin_angle, cos_angle);
  if (sin_angle < 1e-6f) {
    if (cos_angle > 0) return glm::normalize(da + (db - da) * t) * length;
    // Opposite directions: any axis square to them will do; prefer one in the ground plane.
    axis = glm::cross(da, std::abs(da.y) < 0.99f ? kUp : kRight);
  }
  return glm::angleAxis(angle * t, glm::normalize(axis)) * da * length;
}

}  // namespace engine
