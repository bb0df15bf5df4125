#pragma once
/// The player's comfort and accessibility settings, as kept in the store under "comfort." keys.
///
/// Every value reads with a default that leaves the game as its scenes make it: sensitivities
/// of 1 (the rig's own), no inverted look, the camera's own field of view (0 here), head bob and
/// camera shake on, brightness 1, full volumes, captions off, run held, and pausing on focus
/// loss and the adaptive resolution as the build says. A stored value out of range is brought into range when read.

#include <string_view>

#include "engine/audio/caption_service.h"

namespace engine {

class Prefs;
class KeyBindings;

struct ComfortSettings {
  /// Multiply the rig's look sensitivity for the mouse (and a controller's stick) and for
  /// touch drags; 0.25..3.
  float mouse_sensitivity = 1;
  float touch_sensitivity = 1;
  /// Moving up looks down.
  bool invert_look = false;
  /// Degrees, 60..100; 0 keeps the camera's own.
  float field_of_view = 0;
  bool head_bob = true;
  /// Off: a vibration flashes the screen's border instead of shaking the picture.
  bool camera_shake = true;
  /// 0.5..1.5.
  float brightness = 1;
  /// 0..1 each.
  float master_volume = 1;
  float music_volume = 1;
  float effects_volume = 1;
  float voice_volume = 1;
  bool captions = false;
  CaptionSize caption_size = CaptionSize::Medium;
  bool pause_on_focus_loss = true;
  /// A press starts running and the next stops it, instead of running while held.
  bool toggle_run = false;
  /// The 3D view is drawn smaller while frames are slow, to hold 60 a second (its default is the
  /// build's `render.adaptive_scale`).
  bool adaptive_resolution = true;

  static constexpr float kMinFov = 60, kMaxFov = 100;
  static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 3;
  static constexpr float kMinBrightness = 0.5f, kMaxBrightness = 1.5f;

  /// Reads every value from `store`, `defaults` standing for the keys it lacks.
  static ComfortSettings read(const Prefs& store, const ComfortSettings& defaults);
  /// Writes every value (all keys, so a later change of a default does not move them).
  void write(Prefs& store) const;
  /// The same values brought into range (what `read` hands back).
  ComfortSettings clamped() const;
  bool operator==(const ComfortSettings&) const = default;
};

/// The store's key of a setting, "comfort." and its name ("comfort.invert_look").
namespace comfort_keys {
inline constexpr std::string_view kMouseSensitivity = "comfort.mouse_sensitivity";
inline constexpr std::string_view kTouchSensitivity = "comfort.touch_sensitivity";
inline constexpr std::string_view kInvertLook = "comfort.invert_look";
inline constexpr std::string_view kFieldOfView = "comfort.field_of_view";
inline constexpr std::string_view kHeadBob = "comfort.head_bob";
inline constexpr std::string_view kCameraShake = "comfort.camera_shake";
inline constexpr std::string_view kBrightness = "comfort.brightness";
inline constexpr std::string_view kMasterVolume = "comfort.master_volume";
inline constexpr std::string_view kMusicVolume = "comfort.music_volume";
inline constexpr std::string_view kEffectsVolume = "comfort.effects_volume";
inline constexpr std::string_view kVoiceVolume = "comfort.voice_volume";
inline constexpr std::string_view kCaptions = "comfort.captions";
inline constexpr std::string_view kCaptionSize = "comfort.caption_size";
inline constexpr std::string_view kPauseOnFocusLoss = "comfort.pause_on_focus_loss";
inline constexpr std::string_view kToggleRun = "comfort.toggle_run";
inline constexpr std::string_view kAdaptiveResolution = "comfort.adaptive_resolution";
/// Followed by the action's name: the key's name as text ("comfort.key.torch" = "T").
inline constexpr std::string_view kKeyPrefix = "comfort.key.";
}  // namespace comfort_keys

/// Binds every action with a key stored for it; a stored key that is not a key, or that another
/// action holds, is logged and the action keeps its default.
void read_key_bindings(const Prefs& store, KeyBindings& bindings);
/// Stores every action's key (an action on its default key has its key removed).
void write_key_bindings(Prefs& store, const KeyBindings& bindings);

}  // namespace engine
