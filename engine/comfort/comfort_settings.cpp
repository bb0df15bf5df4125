#include "engine/comfort/comfort_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/key_bindings.h"
#include "engine/prefs/prefs.h"

namespace engine {

namespace {
namespace k = comfort_keys;

/// A finite value within [lo, hi], else `fallback`.
float within(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

float read_float(const Prefs& s, std::string_view key, float fallback) { return s.get_float(key, fallback); }
bool read_bool(const Prefs& s, std::string_view key, bool fallback) { return s.get_int(key, fallback ? 1 : 0) != 0; }
}  // namespace

ComfortSettings ComfortSettings::clamped() const {
  ComfortSettings c = *this;
  c.mouse_sensitivity = within(mouse_sensitivity, kMinSensitivity, kMaxSensitivity, 1);
  c.touch_sensitivity = within(touch_sensitivity, kMinSensitivity, kMaxSensitivity, 1);
  // 0 keeps the camera's own; anything else is a choice within the slider's range.
  c.field_of_view = field_of_view == 0 || !std::isfinite(field_of_view) ? 0 : std::clamp(field_of_view, kMinFov, kMaxFov);
  c.brightness = within(brightness, kMinBrightness, kMaxBrightness, 1);
  c.master_volume = within(master_volume, 0, 1, 1);
  c.music_volume = within(music_volume, 0, 1, 1);
  c.effects_volume = within(effects_volume, 0, 1, 1);
  c.voice_volume = within(voice_volume, 0, 1, 1);
  const int size = std::clamp(static_cast<int>(caption_size), 0, 2);
  c.caption_size = static_cast<CaptionSize>(size);
  return c;
}

ComfortSettings ComfortSettings::read(const Prefs& s, const ComfortSettings& d) {
  ComfortSettings c;
  c.mouse_sensitivity = read_float(s, k::kMouseSensitivity, d.mouse_sensitivity);
  c.touch_sensitivity = read_float(s, k::kTouchSensitivity, d.touch_sensitivity);
  c.invert_look = read_bool(s, k::kInvertLook, d.invert_look);
  c.field_of_view = read_float(s, k::kFieldOfView, d.field_of_view);
  c.head_bob = read_bool(s, k::kHeadBob, d.head_bob);
  c.camera_shake = read_bool(s, k::kCameraShake, d.camera_shake);
  c.brightness = read_float(s, k::kBrightness, d.brightness);
  c.master_volume = read_float(s, k::kMasterVolume, d.master_volume);
  c.music_volume = read_float(s, k::kMusicVolume, d.music_volume);
  c.effects_volume = read_float(s, k::kEffectsVolume, d.effects_volume);
  c.voice_volume = read_float(s, k::kVoiceVolume, d.voice_volume);
  c.captions = read_bool(s, k::kCaptions, d.captions);
  c.caption_size = static_cast<CaptionSize>(s.get_int(k::kCaptionSize, static_cast<int>(d.caption_size)));
  c.pause_on_focus_loss = read_bool(s, k::kPauseOnFocusLoss, d.pause_on_focus_loss);
  c.toggle_run = read_bool(s, k::kToggleRun, d.toggle_run);
  return c.clamped();
}

void ComfortSettings::write(Prefs& s) const {
  const ComfortSettings c = clamped();
  s.set_float(k::kMouseSensitivity, c.mouse_sensitivity);
  s.set_float(k::kTouchSensitivity, c.touch_sensitivity);
  s.set_int(k::kInvertLook, c.invert_look ? 1 : 0);
  s.set_float(k::kFieldOfView, c.field_of_view);
  s.set_int(k::kHeadBob, c.head_bob ? 1 : 0);
  s.set_int(k::kCameraShake, c.camera_shake ? 1 : 0);
  s.set_float(k::kBrightness, c.brightness);
  s.set_float(k::kMasterVolume, c.master_volume);
  s.set_float(k::kMusicVolume, c.music_volume);
  s.set_float(k::kEffectsVolume, c.effects_volume);
  s.set_float(k::kVoiceVolume, c.voice_volume);
  s.set_int(k::kCaptions, c.captions ? 1 : 0);
  s.set_int(k::kCaptionSize, static_cast<int>(c.caption_size));
  s.set_int(k::kPauseOnFocusLoss, c.pause_on_focus_loss ? 1 : 0);
  s.set_int(k::kToggleRun, c.toggle_run ? 1 : 0);
}

void read_key_bindings(const Prefs& store, KeyBindings& bindings) {
  std::vector<std::pair<std::string, Key>> keys;
  for (const InputAction& a : bindings.actions()) {
    const std::string key = std::string(k::kKeyPrefix) + a.name;
    if (!store.has_key(key)) {
      keys.emplace_back(a.name, a.default_key);
      continue;
    }
    const std::string name = store.get_text(key);
    const auto chosen = key_from_name(name);
    if (!chosen) {
      log_warning("comfort: '{}' holds '{}', which is not a key; {} stays on {}", key, name, a.label, key_name(a.default_key));
      keys.emplace_back(a.name, a.default_key);
      continue;
    }
    keys.emplace_back(a.name, *chosen);
  }
  // All at once: a saved set may have swapped two actions' keys.
  for (const std::string& why : bindings.assign(keys)) log_warning("comfort: saved key bindings: {}", why);
}

void write_key_bindings(Prefs& store, const KeyBindings& bindings) {
  for (const InputAction& a : bindings.actions()) {
    const std::string key = std::string(k::kKeyPrefix) + a.name;
    if (a.key == a.default_key)
      store.delete_key(key);
    else
      store.set_text(key, key_name(a.key));
  }
}

}  // namespace engine
