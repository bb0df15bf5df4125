#pragma once
// A top-down camera rig for strategy views: it pans at a fixed height with keys, a drag or the
// screen edges, turns about the vertical axis, zooms, or follows a target, and keeps itself
// inside the rectangle of its profile. Every step is virtual so a scene's own rig can replace
// one.

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/render/camera.h"
#include "game/side/camera_profile.h"

class CameraController : public engine::Component {
 public:
  /// The first controller created.
  static engine::Ref<CameraController> Instance;

  /// The settings, by profile name.
  engine::AssetRef<CameraProfile> Camera_Profile;
  /// The camera moved; the main camera when left empty.
  engine::Ref<engine::Camera> Camera_ToUse;
  /// A second camera zoomed and clamped along with the first (optional).
  engine::Ref<engine::Camera> UI_Camera;
  /// Followed in `Target_Follow` mode.
  engine::Ref<engine::Object> FollowTarget;
  /// Offset from the target.
  engine::Vec3 TargetOffset{0, 0, 0};
  /// Drag state: the ground point where the drag began, and how far the pointer is from it.
  engine::Vec3 CamOrigin{0, 0, 0};
  engine::Vec3 Difference{0, 0, 0};

  /// Registers the first controller as `Instance`.
  void on_create() override;
  void on_start() override;
  /// Screen-edge panning, then movement, rotation, zoom and limits, while a profile is set,
  /// time runs and there is a camera.
  void on_frame() override;
  void on_destroy() override;

  /// Takes the main camera when none is set.
  virtual void Setup_CameraToUse();
  virtual void Inputs_Keyboard();
  virtual void Inputs_ClickDrag();
  virtual void Update_MoveScreenEdge();
  virtual void Update_Movement();
  virtual void Update_Rotation();
  virtual void Update_Zooming();
  virtual void Update_Limits();

  /// Pan speed in units per second (boosted while the boost key is held).
  float move_speed() const;
  /// Zoom speed in size units or degrees per second.
  float zoom_speed() const;
  /// Turn speed in degrees per second.
  float turn_speed() const;

  static void describe(engine::SchemaBuilder<CameraController>& s);

 protected:
  const CameraProfile& profile() const { return *Camera_Profile.get(); }
  /// One pan step along `direction` (a unit vector).
  void pan(engine::Vec3 direction);
  engine::Vec3 pan_forward() const;
  engine::Vec3 pan_right() const;
  /// The world point under the pointer on the ground, at the rig's height.
  engine::Vec3 ground_point() const;
};
