#pragma once
// The settings of the strategy camera, kept apart from the camera so that several rigs can
// share them. Profiles are assets: a scene defines them by name in its "camera_profiles"
// section and a `CameraController` names the one it uses.

#include <string>
#include <string_view>

#include "engine/core/key.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class CameraController;

/// How the strategy camera is moved.
enum class MovementMode { Keyboard = 0, ClickDrag = 1, Keyboard_and_ClickDrag = 2, Target_Follow = 3 };
MORWICK_ENUM_NAMES(MovementMode, "Keyboard", "ClickDrag", "Keyboard_and_ClickDrag", "Target_Follow")

struct CameraProfile {
  static constexpr std::string_view kTypeName = "CameraProfile";
  static constexpr std::string_view kAssetKind = "CameraProfile";

  MovementMode MoveMode = MovementMode::Keyboard;
  bool Move_NearScreenEdge = true;
  int ScreenBorder = 50;
  bool Can_Rotate = true;
  bool Use_SpeedBoost = true;
  bool Use_ForwardFacing = true;
  std::string ForwardBackwardInputName = "Vertical";
  std::string LeftRightInputName = "Horizontal";
  std::string MouseScrollWheelInputName = "Mouse ScrollWheel";
  engine::Key ZoomInKey = engine::Key::X;
  engine::Key ZoomOutKey = engine::Key::Z;
  /// A key name, or a mouse button: "LeftMouse", "RightMouse", "MiddleMouse".
  std::string DragKey = "RightMouse";
  engine::Key RotateLeft = engine::Key::E;
  engine::Key RotateRight = engine::Key::Q;
  engine::Key SpeedBoostKey = engine::Key::LeftShift;
  float Move_Speed = 0.4f;
  float Move_SpeedMulti = 1;
  float Zoom_Speed = 0.5f;
  float Zoom_SpeedMulti = 1;
  float Rotate_Speed = 1;
  float Rotate_SpeedMulti = 1;
  float BoostMove_SpeedMulti = 2;
  float Height = 10;
  float DownMax = -40;
  float UpMax = 40;
  float LeftMax = -15;
  float RightMax = 15;
  float ZoomMin = 6;
  float ZoomMax = 10;
  float OrthNearPlane = -10;
  float OrthFarPlane = 50;
  float FOVMin = 40;
  float FOVMax = 60;
  float PersNearPlane = 0.02f;
  float PersFarPlane = 100;

  /// `DragKey` held now / went down in this frame.
  bool drag_held() const;
  bool drag_down() const;
  /// `DragKey` names a mouse button or a key.
  bool drag_key_known() const;

  /// The controller, taken from `CameraController::Instance` the first time one is there.
  CameraController* cameraController();

  /// Copy the controller camera's z (up, down) or x (left, right) into that limit.
  void SetLimit_UpMax();
  void SetLimit_DownMax();
  void SetLimit_LeftMax();
  void SetLimit_RightMax();
  /// Open a limit as far as it goes (±10000).
  void ResetLimit_UpMax() { UpMax = 10000; }
  void ResetLimit_DownMax() { DownMax = -10000; }
  void ResetLimit_LeftMax() { LeftMax = -10000; }
  void ResetLimit_RightMax() { RightMax = 10000; }

  /// The profile of that name, or nullptr.
  static const CameraProfile* find_asset(std::string_view name);
  /// The same, to change it (the limit operations).
  static CameraProfile* find(std::string_view name);
  /// Adds or replaces a profile; the address of a replaced one stays valid.
  static void define(const std::string& name, const CameraProfile& profile);

  static void describe(engine::SchemaBuilder<CameraProfile>& s);

 private:
  engine::Ref<CameraController> controller_;
  /// The controller camera's position, or false without one.
  bool camera_position(engine::Vec3& out);
};
