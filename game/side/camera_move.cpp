/*
 * Turns a one-finger drag into yaw, measured from the press rather than added up frame by frame.
 */
#include "game/side/camera_move.h"

#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(cameraMove);

void cameraMove::describe(engine::SchemaBuilder<cameraMove>& s) {
  s.state("FirstPoint", &cameraMove::FirstPoint)
      .state("SecondPoint", &cameraMove::SecondPoint)
      .state("xAngle", &cameraMove::xAngle)
      .field("yAngle", &cameraMove::yAngle)
      .state("xAngleTemp", &cameraMove::xAngleTemp);
}

void cameraMove::on_start() {
  xAngle = 0;
  // Despite the names, yAngle goes into the x component, the pitch, and xAngle into y, the yaw.
  transform().set_euler_angles({yAngle, 0, 0});
}

void cameraMove::on_frame() {
  const engine::InputSystem& in = engine::input();
  if (in.touch_count() < 1) return;
  const engine::Touch& touch = in.touch(0);
  if (touch.phase == engine::TouchPhase::Began) {
    FirstPoint = touch.position;
    // Starting from the current yaw lets a new drag continue without a jump.
    xAngleTemp = xAngle;
  }
  if (touch.phase == engine::TouchPhase::Moved) {
    SecondPoint = touch.position;
    // On a screen 1080 pixels wide, dragging 540 pixels to the right adds 540 * 180 / 1080 = 90
    // degrees.
    xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * 180 / in.screen_size().x;
    transform().set_euler_angles({yAngle, xAngle, 0});
  }
}
