/*
 * Moves one camera over a plane at a fixed height. Each frame it turns input into position, yaw
 * and zoom changes on Camera_ToUse, and then a last step forces the result back inside the
 * profile's bounds. Settings are read from the shared profile every frame, so an edit to a profile
 * shows at the next one. The steps write straight to the camera's transform and don't check bounds
 * themselves; they rely on Update_Limits running after them.
 */
#include "game/side/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"

MORWICK_COMPONENT(CameraController);

using engine::Camera;
using engine::Projection;
using engine::Vec3;

engine::Ref<CameraController> CameraController::Instance;

namespace {
// With the default Move_Speed of 0.4 and a multiplier of 1, this gives 0.4 * 100 * 1 = 40 units
// per second, or 80 with the default boost of 2. Zoom and turn speeds use the same scale.
constexpr float kSpeedScale = 100;  // profile speeds are hundredths of units per second

// Applies the amount to whichever value sets the visible area in this projection; a negative
// amount zooms in for both. The result may leave the allowed range until clamp_zoom runs.
void zoom(Camera& camera, float amount) {
  if (camera.projection == Projection::Orthographic)
    camera.orthographic_size += amount;
  else
    camera.field_of_view += amount;
}

// std::clamp requires the lower bound not to exceed the upper one, so a profile must keep ZoomMin
// <= ZoomMax and FOVMin <= FOVMax.
void clamp_zoom(Camera& camera, const CameraProfile& p) {
  if (camera.projection == Projection::Orthographic)
    camera.orthographic_size = std::clamp(camera.orthographic_size, p.ZoomMin, p.ZoomMax);
  else
    camera.field_of_view = std::clamp(camera.field_of_view, p.FOVMin, p.FOVMax);
}
}  // namespace

void CameraController::describe(engine::SchemaBuilder<CameraController>& s) {
  s.field("Camera_Profile", &CameraController::Camera_Profile)
      .field("Camera_ToUse", &CameraController::Camera_ToUse).optional()
      .field("UI_Camera", &CameraController::UI_Camera).optional()
      .field("FollowTarget", &CameraController::FollowTarget).optional()
      .field("TargetOffset", &CameraController::TargetOffset)
      .state("CamOrigin", &CameraController::CamOrigin)
      .state("Difference", &CameraController::Difference);
}

void CameraController::on_create() {
  if (!Instance) Instance = this;
}

// The identity check matters: destroying a later controller must not unregister the first one.
void CameraController::on_destroy() {
  if (Instance == this) Instance.reset();
}

void CameraController::on_start() { Setup_CameraToUse(); }

// A camera assigned beforehand is kept. If no main camera is found either, Camera_ToUse stays
// empty and on_frame does nothing.
void CameraController::Setup_CameraToUse() {
  if (Camera_ToUse) return;
  Camera_ToUse = Camera::main();
  if (!Camera_ToUse)
    engine::log_error(
        "Camera Controller:  -AutoSetup CANNOT find a Camera, please make sure you have a Camera in the Scene tagged "
        "with 'MainCamera'!");
}

float CameraController::move_speed() const {
  const CameraProfile& p = profile();
  float speed = p.Move_Speed * kSpeedScale * p.Move_SpeedMulti;
  if (p.Use_SpeedBoost && engine::input().key(p.SpeedBoostKey)) speed *= p.BoostMove_SpeedMulti;
  return speed;
}

float CameraController::zoom_speed() const { return profile().Zoom_Speed * kSpeedScale * profile().Zoom_SpeedMulti; }

float CameraController::turn_speed() const {
  return profile().Rotate_Speed * kSpeedScale * profile().Rotate_SpeedMulti;
}

void CameraController::on_frame() {
  // These checks must come first, since profile() and the steps below dereference both references
  // unchecked. A time scale of 0 freezes the rig, including follow mode, which doesn't use the
  // frame time.
  if (!Camera_Profile || engine::time_scale() == 0 || !Camera_ToUse) return;
  if (profile().Move_NearScreenEdge && !profile().drag_down()) Update_MoveScreenEdge();
  Update_Movement();
  Update_Rotation();
  Update_Zooming();
  Update_Limits();
}

// The camera's own forward includes its downward pitch. Update_Limits later resets y to Height, so
// only the horizontal part of the step survives: at a pitch of 60 degrees that is half of it.
Vec3 CameraController::pan_forward() const {
  return profile().Use_ForwardFacing ? Camera_ToUse->transform().forward() : engine::kForward;
}

Vec3 CameraController::pan_right() const {
  return profile().Use_ForwardFacing ? Camera_ToUse->transform().right() : engine::kRight;
}

void CameraController::pan(Vec3 direction) {
  engine::Transform& t = Camera_ToUse->transform();
  t.set_position(t.position() + direction * move_speed() * engine::delta_time());
}

// With a border of 50 on a screen 1920 wide, the pointer pans right beyond x = 1870 and left below
// x = 50. The two axes are tested separately, so a corner pans both ways at once.
void CameraController::Update_MoveScreenEdge() {
  const engine::InputSystem& in = engine::input();
  const engine::Vec2 pointer = in.pointer_position();
  const engine::Vec2 screen = in.screen_size();
  const auto border = static_cast<float>(profile().ScreenBorder);
  if (pointer.x > screen.x - border)
    pan(pan_right());
  else if (pointer.x < border)
    pan(-pan_right());
  if (pointer.y > screen.y - border)
    pan(pan_forward());
  else if (pointer.y < border)
    pan(-pan_forward());
}

void CameraController::Update_Movement() {
  switch (profile().MoveMode) {
    case MovementMode::Keyboard:
      Inputs_Keyboard();
      break;
    case MovementMode::ClickDrag:
      Inputs_ClickDrag();
      break;
    case MovementMode::Keyboard_and_ClickDrag:
      Inputs_Keyboard();
      Inputs_ClickDrag();
      break;
    case MovementMode::Target_Follow: {
      if (!FollowTarget) {
        engine::log_error("CameraController:  -We have no Target to follow!");
        return;
      }
      engine::Transform& t = Camera_ToUse->transform();
      const Vec3 target = FollowTarget->transform().position();
      // Not scaled by the frame time: at the usual speeds the factor passes 1 and the camera
      // sits on the point.
      t.set_position(engine::lerp(t.position(), target + TargetOffset, move_speed()));
      t.look_at(target);
      break;
    }
  }
}

// Only the sign of each axis counts, so a slight tilt pans at full speed. Forward and sideways
// steps add up, which makes a diagonal faster than a single direction.
void CameraController::Inputs_Keyboard() {
  const engine::InputSystem& in = engine::input();
  const float forward = in.axis(profile().ForwardBackwardInputName);
  if (forward > 0)
    pan(pan_forward());
  else if (forward < 0)
    pan(-pan_forward());
  const float side = in.axis(profile().LeftRightInputName);
  if (side > 0)
    pan(pan_right());
  else if (side < 0)
    pan(-pan_right());
}

Vec3 CameraController::ground_point() const {
  const engine::InputSystem& in = engine::input();
  const engine::CameraRay ray = Camera_ToUse->screen_point_to_ray(in.pointer_position(), in.screen_size());
  Vec3 point = ray.origin;
  // Where the ray meets the ground (y = 0); a ray that never comes down keeps its origin.
  if (ray.direction.y < -1e-6f) point = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
  point.y = profile().Height;
  return point;
}

// Keeps the grabbed ground point under the pointer. If the drag began on x = 5 and the camera at x
// = 0 now has the pointer over x = 7, Difference.x is 7 and the camera moves to 5 - 7 = -2, which
// brings x = 5 back under the pointer. CamOrigin must be set at the press, before it is used here.
void CameraController::Inputs_ClickDrag() {
  if (profile().drag_down()) CamOrigin = ground_point();
  if (!profile().drag_held()) return;
  engine::Transform& t = Camera_ToUse->transform();
  const Vec3 at = t.position();
  // Both terms have y = Height, so Difference.y is 0 and the new position stays at Height.
  Difference = ground_point() - Vec3{at.x, profile().Height, at.z};
  t.set_position(CamOrigin - Difference);
}

void CameraController::Update_Rotation() {
  if (!profile().Can_Rotate) return;
  const engine::InputSystem& in = engine::input();
  float degrees = 0;
  if (in.key(profile().RotateLeft))
    degrees = turn_speed() * engine::delta_time();
  else if (in.key(profile().RotateRight))
    degrees = -turn_speed() * engine::delta_time();
  // Turning about the world's vertical axis keeps a pitched camera from rolling. RotateLeft wins
  // when both keys are held.
  if (degrees != 0) Camera_ToUse->transform().rotate({0, degrees, 0}, engine::Space::World);
}

void CameraController::Update_Zooming() {
  const engine::InputSystem& in = engine::input();
  const float wheel = in.axis(profile().MouseScrollWheelInputName);
  float change = 0;
  // The wheel gives only a direction; the amount comes from zoom speed and frame time. At the
  // defaults, a frame of 0.02 s changes the zoom by 0.5 * 100 * 0.02 = 1.
  if (wheel > 0 || in.key(profile().ZoomInKey))
    change = -zoom_speed() * engine::delta_time();
  else if (wheel < 0 || in.key(profile().ZoomOutKey))
    change = zoom_speed() * engine::delta_time();
  if (change == 0) return;
  zoom(*Camera_ToUse, change);
  if (UI_Camera) zoom(*UI_Camera, change);
}

void CameraController::Update_Limits() {
  const CameraProfile& p = profile();
  Camera& camera = *Camera_ToUse;
  engine::Transform& t = camera.transform();
  Vec3 at = t.position();
  // The lower bound is tested after the upper one, so it wins if a profile has them crossed. With
  // the defaults, z = 45 becomes 40 and x = -20 becomes -15.
  if (at.z >= p.UpMax) at = {at.x, p.Height, p.UpMax};
  if (at.z <= p.DownMax) at = {at.x, p.Height, p.DownMax};
  if (at.x >= p.RightMax) at = {p.RightMax, p.Height, at.z};
  if (at.x <= p.LeftMax) at = {p.LeftMax, p.Height, at.z};
  at.y = p.Height;
  t.set_position(at);

  clamp_zoom(camera, p);
  const bool ortho = camera.projection == Projection::Orthographic;
  const float near_plane = ortho ? p.OrthNearPlane : p.PersNearPlane;
  const float far_plane = ortho ? p.OrthFarPlane : p.PersFarPlane;
  if (camera.near_clip != near_plane) camera.near_clip = near_plane;
  if (camera.far_clip != far_plane) camera.far_clip = far_plane;
  if (UI_Camera) {
    // The projection is copied before clamping because it decides which of the two ranges
    // clamp_zoom applies.
    UI_Camera->projection = camera.projection;
    clamp_zoom(*UI_Camera, p);
  }
}
