#pragma once
// A mouse-and-keyboard free camera: right-drag turns (W, A, S, D fly meanwhile), middle-drag
// pans, the scroll wheel moves forward and back. One drag at a time: both keep their start in
// `traStart`.

#include "engine/core/object.h"
#include "engine/data/schema.h"

class CameraOperate : public engine::Component {
 public:
  /// Scroll-wheel move factor.
  float scrollSpeed = 1;
  /// Turn factors for horizontal and vertical mouse movement.
  float rotateXSpeed = 1;
  float rotateYSpeed = 1;
  /// Pan factor.
  float moveSpeed = 1;
  /// Keyboard fly speed.
  float keyMoveSpeed = 1;
  /// False switches the whole component off.
  bool operate = true;
  /// W, A, S, D fly while turning.
  bool isKeyOperate = true;
  /// A right-drag or a middle-drag is in progress.
  bool isRotate = false;
  bool isMove = false;
  /// Its own transform's object, taken at start.
  engine::Ref<engine::Object> m_transform;
  /// At a drag's start: the Euler angles (right-drag) or the position (middle-drag).
  engine::Vec3 traStart{0, 0, 0};
  /// The mouse position at a drag's start.
  engine::Vec3 mouseStart{0, 0, 0};
  /// The camera was upside down when the right-drag began.
  bool isDown = false;

  void on_start() override;
  void on_frame() override;

  static void describe(engine::SchemaBuilder<CameraOperate>& s);

 private:
  void turn_and_fly(engine::Transform& self, engine::Vec3 mouse);
};
