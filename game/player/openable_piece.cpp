#include "game/player/openable_piece.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/transform.h"

engine::Quat cabinet_pose(float angle) { return engine::quat_from_euler({kCabinetTilt, 0, angle}); }

engine::Quat hinge_pose(bool tilted, float angle) {
  return tilted ? cabinet_pose(angle) : engine::quat_from_euler({0, angle, 0});
}

void OpenablePiece::toggle(const engine::Ref<engine::AudioSource>& sound) {
  open = !open;
  if (engine::AudioSource* source = optional_ref(sound)) source->play();
}

float OpenablePiece::settle_fraction() const { return smooth * engine::delta_time(); }

void OpenablePiece::settle_rotation(engine::Quat target) {
  engine::Transform& t = transform();
  // At rest on its pose a piece has nothing to do, and the house has dozens of them. The settle
  // rule only ever nears its pose, so a piece within a twentieth of a degree of it (a fraction
  // of a millimetre at a door's edge) is put on it, and rests there until its pose changes or
  // something else turns it.
  if (target == rest_pose_ && t.local_rotation() == rest_rotation_) return;
  const engine::Quat next = engine::slerp(t.local_rotation(), target, settle_fraction());
  constexpr float kOnPose = 4.4e-4f;  // half the angle, in radians, for small angles: 0.05 degrees
  if (std::min(glm::length(next - target), glm::length(next + target)) < kOnPose) {
    t.set_local_rotation(target);
    rest_pose_ = target;
    rest_rotation_ = t.local_rotation();
    return;
  }
  t.set_local_rotation(next);
}

void OpenablePiece::settle_hinge(bool tilted, float open_angle, float close_angle) {
  const float angle = open ? open_angle : close_angle;
  if (!(angle == pose_angle_) || tilted != pose_tilted_) {
    pose_ = hinge_pose(tilted, angle);
    pose_angle_ = angle;
    pose_tilted_ = tilted;
  }
  settle_rotation(pose_);
}
