#include "game/player/openable_piece.h"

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
  t.set_local_rotation(engine::slerp(t.local_rotation(), target, settle_fraction()));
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
