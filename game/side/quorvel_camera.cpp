/*
 * Turns one finger's drag into camera pitch and yaw. The press records the touch point and the
 * current angles; each move then works out the angles from that record, not from the previous
 * frame, so rounding does not build up during a drag.
 */
#include "game/side/quorvel_camera.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(QuorvelCamera);

namespace {
/// One wrap into 0..360, as the drag can only leave the range by less than a turn.
float wrap_once(float degrees) {
  // -30 becomes 330 and 370 becomes 10; exactly 360 stays as it is.
  if (degrees < 0) degrees += 360;
  if (degrees > 360) degrees -= 360;
  return degrees;
}
}  // namespace

void QuorvelCamera::describe(engine::SchemaBuilder<QuorvelCamera>& s) {
  s.state("firstpoint", &QuorvelCamera::firstpoint)
      .state("secondpoint", &QuorvelCamera::secondpoint)
      .state("xAngle", &QuorvelCamera::xAngle)
      .state("yAngle", &QuorvelCamera::yAngle)
      .state("xAngTemp", &QuorvelCamera::xAngTemp)
      .state("yAngTemp", &QuorvelCamera::yAngTemp);
}

void QuorvelCamera::on_start() {
  firstpoint = secondpoint = {0, 0};
  xAngle = yAngle = 0;
  transform().set_euler_angles({0, 0, 0});
}

void QuorvelCamera::on_frame() {
  const engine::InputSystem& in = engine::input();
  if (in.touch_count() < 1) return;
  const engine::Touch& touch = in.touch(0);
  if (touch.phase == engine::TouchPhase::Began) {
    firstpoint = touch.position;
    xAngTemp = xAngle;
    yAngTemp = yAngle;
  }
  if (touch.phase == engine::TouchPhase::Moved) {
    secondpoint = touch.position;
    const engine::Vec2 screen = in.screen_size();
    // Pitch comes first because the mirror test below reads it. From 0, half a screen height of
    // positive y movement gives -45, wrapped to 315.
    yAngle = wrap_once(yAngTemp + (secondpoint.y - firstpoint.y) * -90 / screen.y);
    float d = (secondpoint.x - firstpoint.x) * 180 / screen.x;
    if (yAngle > 90 && yAngle < 270) d = -d;  // upside down: sideways is mirrored
    xAngle = wrap_once(xAngTemp + d);
    // Pitch, kept in `yAngle`, turns about x, and yaw, kept in `xAngle`, about y.
    transform().set_euler_angles({yAngle, xAngle, 0});
  }
}
