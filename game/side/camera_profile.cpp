/*
 * Keeps the library of named camera profiles and fills it from scene data. A section reader
 * registered at start-up parses each entry, repairs an unknown drag key and hands the profile to
 * define, after which find returns its address. The limit operations go the other way: they reach
 * the live controller through the profile and copy its camera's position into the profile.
 */
#include "game/side/camera_profile.h"

#include <map>
#include <memory>
#include <optional>

#include "engine/data/scene_reader.h"
#include "engine/input/input_system.h"
#include "game/side/camera_controller.h"

namespace {

// A function-local static is built on first use, so the library exists however early it is called.
// std::less<> allows lookup by string_view without building a string.
std::map<std::string, std::unique_ptr<CameraProfile>, std::less<>>& profiles() {
  static std::map<std::string, std::unique_ptr<CameraProfile>, std::less<>> library;
  return library;
}

// Names must match exactly. An empty result tells the callers to try the name as a keyboard key
// instead.
std::optional<engine::PointerButton> mouse_button(std::string_view name) {
  if (name == "LeftMouse") return engine::PointerButton::Left;
  if (name == "RightMouse") return engine::PointerButton::Right;
  if (name == "MiddleMouse") return engine::PointerButton::Middle;
  return std::nullopt;
}

// The variable exists only so that its initialiser runs and registers the section reader; its
// value is not used.
[[maybe_unused]] const bool registered = [] {
  engine::register_scene_section(
      "camera_profiles", [](engine::World&, engine::Scene&, const nlohmann::json& j, engine::ReadContext& outer) {
        if (!j.is_object()) {
          outer.error("expected an object of camera profiles by name");
          return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
          engine::PathScope at(outer, it.key());
          // Read even while only checking, so the controllers naming a profile find it.
          engine::ApplyingContext ctx(outer);
          // A new profile for each entry keeps one entry's values from leaking into the next.
          CameraProfile profile;
          engine::value_type_of<CameraProfile>().from_json(&profile, it.value(), ctx);
          if (!profile.drag_key_known()) {
            engine::PathScope field(ctx, "DragKey");
            ctx.error("unknown key or mouse button '" + profile.DragKey +
                      "' (LeftMouse, RightMouse, MiddleMouse or a key name)");
            // The error is reported, but the profile is still defined, with the default
            // "RightMouse", so controllers naming it find a usable one.
            profile.DragKey = CameraProfile{}.DragKey;
          }
          CameraProfile::define(it.key(), profile);
        }
      });
  return true;
}();

}  // namespace

// controller_ is left out because it is a link found at run time, not a setting.
void CameraProfile::describe(engine::SchemaBuilder<CameraProfile>& s) {
  s.field("MoveMode", &CameraProfile::MoveMode)
      .field("Move_NearScreenEdge", &CameraProfile::Move_NearScreenEdge)
      .field("ScreenBorder", &CameraProfile::ScreenBorder)
      .field("Can_Rotate", &CameraProfile::Can_Rotate)
      .field("Use_SpeedBoost", &CameraProfile::Use_SpeedBoost)
      .field("Use_ForwardFacing", &CameraProfile::Use_ForwardFacing)
      .field("ForwardBackwardInputName", &CameraProfile::ForwardBackwardInputName)
      .field("LeftRightInputName", &CameraProfile::LeftRightInputName)
      .field("MouseScrollWheelInputName", &CameraProfile::MouseScrollWheelInputName)
      .field("ZoomInKey", &CameraProfile::ZoomInKey)
      .field("ZoomOutKey", &CameraProfile::ZoomOutKey)
      .field("DragKey", &CameraProfile::DragKey)
      .field("RotateLeft", &CameraProfile::RotateLeft)
      .field("RotateRight", &CameraProfile::RotateRight)
      .field("SpeedBoostKey", &CameraProfile::SpeedBoostKey)
      .field("Move_Speed", &CameraProfile::Move_Speed)
      .field("Move_SpeedMulti", &CameraProfile::Move_SpeedMulti)
      .field("Zoom_Speed", &CameraProfile::Zoom_Speed)
      .field("Zoom_SpeedMulti", &CameraProfile::Zoom_SpeedMulti)
      .field("Rotate_Speed", &CameraProfile::Rotate_Speed)
      .field("Rotate_SpeedMulti", &CameraProfile::Rotate_SpeedMulti)
      .field("BoostMove_SpeedMulti", &CameraProfile::BoostMove_SpeedMulti)
      .field("Height", &CameraProfile::Height)
      .field("DownMax", &CameraProfile::DownMax)
      .field("UpMax", &CameraProfile::UpMax)
      .field("LeftMax", &CameraProfile::LeftMax)
      .field("RightMax", &CameraProfile::RightMax)
      .field("ZoomMin", &CameraProfile::ZoomMin)
      .field("ZoomMax", &CameraProfile::ZoomMax)
      .field("OrthNearPlane", &CameraProfile::OrthNearPlane)
      .field("OrthFarPlane", &CameraProfile::OrthFarPlane)
      .field("FOVMin", &CameraProfile::FOVMin)
      .field("FOVMax", &CameraProfile::FOVMax)
      .field("PersNearPlane", &CameraProfile::PersNearPlane)
      .field("PersFarPlane", &CameraProfile::PersFarPlane);
}

const CameraProfile* CameraProfile::find_asset(std::string_view name) { return find(name); }

CameraProfile* CameraProfile::find(std::string_view name) {
  auto it = profiles().find(name);
  return it == profiles().end() ? nullptr : it->second.get();
}

// Replacing assigns into the existing object instead of allocating a new one. That also overwrites
// controller_, so after a profile without a controller is copied in, the next cameraController
// call looks it up again.
void CameraProfile::define(const std::string& name, const CameraProfile& profile) {
  auto& slot = profiles()[name];
  if (slot)
    *slot = profile;  // controllers may hold the address
  else
    slot = std::make_unique<CameraProfile>(profile);
}

bool CameraProfile::drag_key_known() const {
  return mouse_button(DragKey).has_value() || engine::key_from_name(DragKey).has_value();
}

// Mouse button names are tried before key names; a DragKey that is neither counts as not held.
bool CameraProfile::drag_held() const {
  if (auto b = mouse_button(DragKey)) return engine::input().pointer_held(*b);
  if (auto k = engine::key_from_name(DragKey)) return engine::input().key(*k);
  return false;
}

// CameraController takes the start point of a drag in the frame where this is true.
bool CameraProfile::drag_down() const {
  if (auto b = mouse_button(DragKey)) return engine::input().pointer_down(*b);
  if (auto k = engine::key_from_name(DragKey)) return engine::input().key_down(*k);
  return false;
}

// The result is cached, so a later change of Instance has no effect while controller_ is set.
CameraController* CameraProfile::cameraController() {
  if (!controller_) controller_ = CameraController::Instance.get();
  return controller_.get();
}

// On failure out is left untouched, so callers may read it only after a true result; the limit
// setters then keep their old value.
bool CameraProfile::camera_position(engine::Vec3& out) {
  CameraController* controller = cameraController();
  if (!controller || !controller->Camera_ToUse) return false;
  out = controller->Camera_ToUse->transform().position();
  return true;
}

// With the camera at z = 25, UpMax becomes 25. While this profile drives that camera,
// Update_Limits holds it inside the current bounds, so this can only tighten the limit; to widen
// it, call ResetLimit_UpMax and move the camera first. The change reaches every controller sharing
// the profile.
void CameraProfile::SetLimit_UpMax() {
  if (engine::Vec3 p; camera_position(p)) UpMax = p.z;
}
void CameraProfile::SetLimit_DownMax() {
  if (engine::Vec3 p; camera_position(p)) DownMax = p.z;
}
// The sideways limits come from x, as Update_Limits compares x with LeftMax and RightMax.
void CameraProfile::SetLimit_LeftMax() {
  if (engine::Vec3 p; camera_position(p)) LeftMax = p.x;
}
void CameraProfile::SetLimit_RightMax() {
  if (engine::Vec3 p; camera_position(p)) RightMax = p.x;
}
