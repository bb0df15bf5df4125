/*
 * Flies a camera from raw mouse and keyboard input. A button press records the mouse and the
 * camera's state, and later frames compute the turn or pan from that record, so bringing the mouse
 * back undoes it. Flying and scrolling instead add to the current position, scaled by frame time.
 * on_start must run first, because on_frame works through m_transform.
 */
#include "game/side/camera_operate.h"

#include "engine/core/clock.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(CameraOperate);

using engine::Key;
using engine::PointerButton;
using engine::Vec3;

namespace {
constexpr float kTurnPerPixel = 0.3f;
constexpr float kPanPerPixel = 0.1f;
constexpr float kFlySpeed = 10;
constexpr float kScrollSpeed = 1000;

/// Euler angles with every component in 0..360.
Vec3 positive_angles(Vec3 e) {
  for (int i = 0; i < 3; ++i)
    if (e[i] < 0) e[i] += 360;
  return e;
}
}  // namespace

void CameraOperate::describe(engine::SchemaBuilder<CameraOperate>& s) {
  s.field("scrollSpeed", &CameraOperate::scrollSpeed)
      .field("rotateXSpeed", &CameraOperate::rotateXSpeed)
      .field("rotateYSpeed", &CameraOperate::rotateYSpeed)
      .field("moveSpeed", &CameraOperate::moveSpeed)
      .field("keyMoveSpeed", &CameraOperate::keyMoveSpeed)
      .field("operate", &CameraOperate::operate)
      .field("isKeyOperate", &CameraOperate::isKeyOperate)
      .state("isRotate", &CameraOperate::isRotate)
      .state("isMove", &CameraOperate::isMove)
      .state("m_transform", &CameraOperate::m_transform)
      .state("traStart", &CameraOperate::traStart)
      .state("mouseStart", &CameraOperate::mouseStart)
      .state("isDown", &CameraOperate::isDown);
}

void CameraOperate::on_start() { m_transform = &object(); }

void CameraOperate::on_frame() {
  if (!operate) return;
  const engine::InputSystem& in = engine::input();
  engine::Transform& self = m_transform->transform();
  const Vec3 mouse{in.pointer_position(), 0};

  // Releases are handled before the drags, so the camera no longer turns or pans in the frame the
  // button comes up.
  if (isRotate && in.pointer_up(PointerButton::Right)) isRotate = false;
  if (isMove && in.pointer_up(PointerButton::Middle)) isMove = false;

  if (isRotate) {
    turn_and_fly(self, mouse);
  } else if (in.pointer_down(PointerButton::Right)) {
    isRotate = true;
    mouseStart = mouse;
    traStart = positive_angles(self.euler_angles());
    // Decided once per drag, so the turning direction can't flip halfway through it.
    isDown = self.up().y < -0.0001f;
  }

  if (isMove) {
    const Vec3 d = mouse - mouseStart;
    // The camera moves against the mouse, so the scene appears to follow it: 10 pixels to the
    // right shift the camera 1 unit left at moveSpeed 1.
    self.set_position(traStart + self.up() * -d.y * kPanPerPixel * moveSpeed +
                      self.right() * -d.x * kPanPerPixel * moveSpeed);
  } else if (in.pointer_down(PointerButton::Middle)) {
    isMove = true;
    mouseStart = mouse;
    traStart = self.position();
  }

  const float wheel = in.axis("Mouse ScrollWheel");
  // A wheel value of 0.1 in a frame of 0.02 s moves 0.1 * 1000 * 0.02 = 2 units at scrollSpeed 1.
  if (wheel != 0) self.set_position(self.position() + self.forward() * wheel * kScrollSpeed * engine::delta_time() * scrollSpeed);
}

void CameraOperate::turn_and_fly(engine::Transform& self, Vec3 mouse) {
  const engine::InputSystem& in = engine::input();
  const Vec3 d = mouse - mouseStart;
  const float sign = isDown ? -1.0f : 1.0f;
  // 100 pixels turn the camera 30 degrees at factor 1. The sign reverses both axes for a camera
  // that began the drag upside down.
  self.set_euler_angles(traStart + Vec3{-kTurnPerPixel * d.y * rotateYSpeed, kTurnPerPixel * d.x * rotateXSpeed, 0} * sign);
  if (!isKeyOperate) return;
  const float speed = keyMoveSpeed * (in.key(Key::LeftShift) ? 2.0f : 1.0f);
  const float step = engine::delta_time() * kFlySpeed * speed;
  // The directions below are read after the new angles are set, so flying follows this frame's
  // view. Opposite keys cancel out, and Shift doubles the speed.
  Vec3 p = self.position();
  if (in.key(Key::W)) p += self.forward() * step;
  if (in.key(Key::S)) p -= self.forward() * step;
  if (in.key(Key::A)) p -= self.right() * step;
  if (in.key(Key::D)) p += self.right() * step;
  self.set_position(p);
}
