#pragma once
/// Vectors, quaternions and colours. Axes: x right, y up, z forward. Euler angles are degrees and
/// compose z first, then x, then y, about the parent's axes.

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with components in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// The rotation of Euler angles in degrees: z first, then x, then y.
Quat quat_from_euler(Vec3 degrees);
/// Euler angles in degrees (x in -90..90, y and z in 0..360) that give back `q`.
Vec3 euler_from_quat(Quat q);
/// The rotation that looks along `forward` with `up` as near as possible to up.
Quat look_rotation(Vec3 forward, Vec3 up = kUp);
/// Rotates `from` toward `to` by at most `max_degrees`.
Quat rotate_towards(Quat from, Quat to, float max_degrees);
/// Angle between two rotations in degrees.
float angle_between(Quat a, Quat b);
/// Moves `current` toward `target` by at most `max_delta`.
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
float move_towards(float current, float target, float max_delta);
/// Linear interpolation with `t` clamped to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
/// Spherical interpolation with `t` clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
/// Spherical interpolation of vectors about the origin: the direction turns through the angle
/// between them and the length changes linearly, each by `t` clamped to 0..1. A zero vector
/// has no direction, so the pair is then interpolated in a straight line.
Vec3 slerp(Vec3 a, Vec3 b, float t);

/// `a + b`, held at the int limits instead of overflowing (counters a tampered save can push
/// to the edge).
constexpr int32_t saturating_add(int32_t a, int32_t b) {
  int32_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}
/// `a - b`, held at the int limits instead of overflowing.
constexpr int32_t saturating_sub(int32_t a, int32_t b) {
  int32_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace engine
