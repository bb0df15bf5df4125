// The follow and orbit cameras against their formulas, driven by queued input.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/side/camera_fallow.h"
#include "game/side/camera_move.h"
#include "game/side/camera_operate.h"
#include "game/side/quorvel_camera.h"
#include "tests/game/side/side_input.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

/// A world with input on a 1280 × 720 screen and a camera object.
struct CameraRig {
  testing_support::TestWorld t;
  InputSystem* input = nullptr;
  Object* camera = nullptr;
  CameraRig() {
    input = &testing_support::add_input(t.world());
    camera = &t.world().create_object("Camera");
  }
  // Queued input is taken in by a frame, so a test calls this after queuing and before checking.
  void frame(float dt = 1.0f / 60) { t.frames(1, dt); }
  /// One finger from `from` to `to`, a frame for each phase.
  void drag(Vec2 from, Vec2 to) {
    // Each phase gets its own frame, so the camera sees the touch begin before it moves. The end
    // repeats the last position and therefore adds no further movement.
    input->queue_touch(1, from, TouchPhase::Began);
    frame();
    input->queue_touch(1, to, TouchPhase::Moved);
    frame();
    input->queue_touch(1, to, TouchPhase::Ended);
    frame();
  }
  Vec3 euler() const { return camera->transform().euler_angles(); }
};

/// Degrees folded into -180..180, for comparing angles.
float fold(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  // The range is open at the bottom: 270 becomes -90, while exactly -180 becomes 180.
  return degrees;
}

}  // namespace

TEST(cameraFallow, WantsAPointBehindOrInFrontOfTheTarget) {
  testing_support::TestWorld t;
  Object& target = t.world().create_object("Target");
  auto& follow = t.world().create_object("Camera").add_component<cameraFallow>();
  follow.target = &target;
  // The target is at the origin and unturned, so the result is the bare offset: 0.75 to the side,
  // 2 up and the distance of 3 back.
  EXPECT_EQ(follow.wanted_position(), Vec3(0.75f, 2, -3)) << "behind: over the shoulder";
  follow.followBehind = false;
  EXPECT_EQ(follow.wanted_position(), Vec3(0, 3, 3)) << "in front, at its height";
  follow.height = 5;
  follow.distance = 4;
  target.transform().set_position({10, 0, 0});
  target.transform().set_euler_angles({0, 90, 0});
  // At a yaw of 90 the target's forward is +x, so the distance of 4 is added to its x of 10 and
  // the height is used as it is.
  EXPECT_NEAR(glm::distance(follow.wanted_position(), Vec3(14, 5, 0)), 0, 1e-5f) << "turned with the target";
  follow.followBehind = true;
  follow.height = 100;
  // The offset (0.75, 2, -4) is turned too: 4 back becomes -4 on x, and 0.75 to the right becomes
  // -0.75 on z.
  EXPECT_NEAR(glm::distance(follow.wanted_position(), Vec3(6, 2, -0.75f)), 0, 1e-5f) << "behind ignores the height";
}

TEST(cameraFallow, ClosesOnThePointAndTurnsToTheTarget) {
  testing_support::TestWorld t;
  Object& target = t.world().create_object("Target");
  Object& cam = t.world().create_object("Camera");
  auto& follow = cam.add_component<cameraFallow>();
  follow.target = &target;
  t.frames(1, 0.1f);  // damping 5 × 0.1: half the way; rotation 10 × 0.1: all the way
  EXPECT_NEAR(glm::distance(cam.transform().position(), Vec3(0.375f, 1, -1.5f)), 0, 1e-5f);
  // The target is at the origin, so the direction to it is the negated camera position. It is
  // taken after the move, which means the camera must aim from its new place.
  const Vec3 to_target = glm::normalize(-cam.transform().position());
  EXPECT_GT(glm::dot(cam.transform().forward(), to_target), 0.9999f);

  follow.smoothRotation = false;
  target.transform().set_position({0, 0, 20});
  // In so short a frame, smoothing would cover about 10 × 0.01 = a tenth of the turn, so facing
  // the target exactly shows that it is off.
  t.frames(1, 0.01f);
  EXPECT_GT(glm::dot(cam.transform().forward(), glm::normalize(Vec3(0, 0, 20) - cam.transform().position())), 0.9999f)
      << "faces it at once";
}

TEST(cameraMove, AScreenWideDragTurnsHalfAroundAtAFixedPitch) {
  CameraRig r;
  auto& move = r.camera->add_component<cameraMove>();
  // The names follow the drag, not the axis of rotation: yAngle is the pitch about x, and xAngle
  // is the yaw about y.
  move.yAngle = 10;
  r.frame();
  EXPECT_NEAR(r.euler().x, 10, 1e-3f);
  EXPECT_NEAR(fold(r.euler().y), 0, 1e-3f);
  r.drag({100, 100}, {740, 300});  // half the width to the right
  // 640 of 1280 pixels at 180 degrees per screen width. The next drag takes off a full 180, and 90
  // - 180 is stored as -90.
  EXPECT_FLOAT_EQ(move.xAngle, 90);
  EXPECT_NEAR(r.euler().x, 10, 1e-3f) << "the vertical part of a drag is ignored";
  EXPECT_NEAR(fold(r.euler().y), 90, 1e-3f);
  r.drag({1280, 0}, {0, 0});  // the full width to the left, from where it was left
  EXPECT_FLOAT_EQ(move.xAngle, -90) << "no wrapping";
  EXPECT_NEAR(fold(r.euler().y), -90, 1e-3f);
}

TEST(QuorvelCamera, DragsTurnPitchAndYawKeptInOneTurn) {
  CameraRig r;
  auto& orbit = r.camera->add_component<QuorvelCamera>();
  r.frame();
  // Vertical drags count 90 degrees per screen height, half the horizontal rate: 360 of 720 pixels
  // give 45. Touch y grows upward, so going down raises the pitch.
  r.drag({640, 500}, {640, 140});  // down by half the height
  EXPECT_FLOAT_EQ(orbit.yAngle, 45);
  r.drag({640, 140}, {640, 500});  // and back up
  EXPECT_FLOAT_EQ(orbit.yAngle, 0);
  r.drag({640, 140}, {640, 500});  // up by half the height from level
  EXPECT_FLOAT_EQ(orbit.yAngle, 315) << "-45 is kept as 315";
  r.drag({300, 300}, {940, 300});  // right by half the width
  EXPECT_FLOAT_EQ(orbit.xAngle, 90) << "315 is not upside down: not reversed";
  r.drag({940, 300}, {300, 300});
  EXPECT_FLOAT_EQ(orbit.xAngle, 0);
  r.drag({300, 300}, {0, 300});
  // 300 pixels to the left are 42.1875 degrees, so the yaw ends at 317.8125 instead of a negative
  // angle.
  EXPECT_FLOAT_EQ(orbit.xAngle, 360 - 300 * 180.0f / 1280) << "below 0 wraps";
}

TEST(QuorvelCamera, UpsideDownSidewaysDragsTurnTheOtherWay) {
  CameraRig r;
  auto& orbit = r.camera->add_component<QuorvelCamera>();
  r.frame();
  // One drag cannot pass 90 degrees, as it is bounded by the screen height, so it takes two to get
  // upside down.
  r.drag({640, 720}, {640, 0});  // down the full height: 90
  r.drag({640, 720}, {640, 0});  // and again: 180, upside down
  EXPECT_FLOAT_EQ(orbit.yAngle, 180);
  r.drag({300, 300}, {940, 300});
  // The same drag gives +90 when upright. Reversed it is -90, which is stored as 270 because the
  // yaw is kept within one turn.
  EXPECT_FLOAT_EQ(orbit.xAngle, 270) << "right turns it by -90";
  // The rotation is built from (pitch, yaw, 0): at pitch 180 the camera looks backward.
  EXPECT_LT(r.camera->transform().up().y, -0.99f);
}

TEST(CameraOperate, RightDragTurnsAndFliesWithTheKeys) {
  CameraRig r;
  auto& op = r.camera->add_component<CameraOperate>();
  r.frame();
  r.input->queue_pointer_move({100, 100});
  r.input->queue_pointer_button(PointerButton::Right, true);
  r.frame();
  EXPECT_TRUE(op.isRotate);
  // The frame of the press records where the drag starts; turning is measured from the movement
  // after it.
  EXPECT_EQ(op.mouseStart, Vec3(100, 100, 0));
  r.input->queue_pointer_move({200, 150});
  r.frame();
  // The pointer went 100 right and 50 up at 0.3 degrees per pixel, so the yaw is 30 and the pitch
  // -15, negative being upward.
  EXPECT_NEAR(fold(r.euler().x), -0.3f * 50, 1e-3f) << "moving up looks up";
  EXPECT_NEAR(fold(r.euler().y), 0.3f * 100, 1e-3f);

  // Noted after the turn. The pointer rests from here on, so the direction stays the same for both
  // flying steps and their distances can be added along it.
  const Vec3 at = r.camera->transform().position();
  const Vec3 forward = r.camera->transform().forward();
  r.input->queue_key(Key::W, true);
  r.frame(0.1f);
  EXPECT_NEAR(glm::distance(r.camera->transform().position(), at + forward * 1.0f), 0, 1e-4f) << "0.1 s × 10";
  r.input->queue_key(Key::LeftShift, true);
  r.frame(0.1f);
  // Measured from the first position: 1 unit from the plain step and 2 from the boosted one.
  EXPECT_NEAR(glm::distance(r.camera->transform().position(), at + forward * 3.0f), 0, 1e-4f) << "Shift doubles";
  r.input->queue_key(Key::W, false);
  r.input->queue_key(Key::LeftShift, false);
  r.input->queue_pointer_button(PointerButton::Right, false);
  r.frame();
  EXPECT_FALSE(op.isRotate);
  const Vec3 still = r.camera->transform().position();
  r.input->queue_key(Key::D, true);
  r.frame(0.1f);
  EXPECT_EQ(r.camera->transform().position(), still) << "the keys fly only while turning";
}

TEST(CameraOperate, MiddleDragPansWithThePointer) {
  CameraRig r;
  auto& op = r.camera->add_component<CameraOperate>();
  r.camera->transform().set_position({1, 2, 3});
  r.frame();
  r.input->queue_pointer_move({100, 100});
  r.input->queue_pointer_button(PointerButton::Middle, true);
  r.frame();
  EXPECT_TRUE(op.isMove);
  r.input->queue_pointer_move({150, 80});
  r.frame();
  // The pointer moved by (50, -20) and the camera by a tenth of that the opposite way, (-5, +2),
  // so the view appears to follow the pointer. Depth is unchanged because the camera looks along
  // z.
  EXPECT_NEAR(glm::distance(r.camera->transform().position(), Vec3(1 - 5, 2 + 2, 3)), 0, 1e-4f);
  r.input->queue_pointer_button(PointerButton::Middle, false);
  r.frame();
  EXPECT_FALSE(op.isMove);
}

TEST(CameraOperate, TheWheelMovesAlongTheViewUnlessSwitchedOff) {
  CameraRig r;
  auto& op = r.camera->add_component<CameraOperate>();
  r.frame();
  r.input->queue_scroll(1);  // the axis reads 0.1
  r.frame(0.01f);
  // 0.1 × 1000 × 0.01 s comes to 1 unit, along +z because the camera has not been turned.
  EXPECT_NEAR(r.camera->transform().position().z, 0.1f * 1000 * 0.01f, 1e-4f);

  // The wheel and the right button are then used in the same frame, so one check covers both
  // movement and the start of a drag.
  op.operate = false;
  const Vec3 at = r.camera->transform().position();
  r.input->queue_scroll(3);
  r.input->queue_pointer_button(PointerButton::Right, true);
  r.frame(0.01f);
  EXPECT_EQ(r.camera->transform().position(), at);
  EXPECT_FALSE(op.isRotate) << "switched off, nothing starts";
}
