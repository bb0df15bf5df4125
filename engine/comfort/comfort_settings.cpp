/*
 * Moves comfort settings and key choices between the preference store and memory. Settings pass
 * through `clamped` both when read and when written, so neither side holds an out-of-range number.
 * Two tables pair the float and bool store keys with struct members and drive the loops in `read`
 * and `write`, while the caption size, an enum kept as an int, is handled beside them. Key
 * bindings take a separate path, with one text entry for each action moved off its default key.
 */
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

}  // namespace

// Works on a copy, so the bools pass through untouched. A volume of 1.7 becomes 1 and a NaN
// sensitivity becomes 1; a field of view of 45 becomes 60, but 0 stays 0 and an infinite one turns
// into 0.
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
  // Clamped as an int because a stored number need not name a caption size: 7 becomes 2 and -1
  // becomes 0.
  const int size = std::clamp(static_cast<int>(caption_size), 0, 2);
  c.caption_size = static_cast<CaptionSize>(size);
  return c;
}

namespace {
// One row a stored value: its key and its member, so reading and writing cannot drift apart.
struct FloatKey {
  std::string_view key;
  float ComfortSettings::*member;
};
struct BoolKey {
  std::string_view key;
  bool ComfortSettings::*member;
};
// A new float setting needs a row here to be loaded and saved, and its own line in `clamped` to be
// kept in range.
constexpr FloatKey kFloats[] = {
    {k::kMouseSensitivity, &ComfortSettings::mouse_sensitivity}, {k::kTouchSensitivity, &ComfortSettings::touch_sensitivity},
    {k::kFieldOfView, &ComfortSettings::field_of_view},           {k::kBrightness, &ComfortSettings::brightness},
    {k::kMasterVolume, &ComfortSettings::master_volume},         {k::kMusicVolume, &ComfortSettings::music_volume},
    {k::kEffectsVolume, &ComfortSettings::effects_volume},       {k::kVoiceVolume, &ComfortSettings::voice_volume},
};
constexpr BoolKey kBools[] = {
    {k::kInvertLook, &ComfortSettings::invert_look},   {k::kHeadBob, &ComfortSettings::head_bob},
    {k::kCameraShake, &ComfortSettings::camera_shake}, {k::kCaptions, &ComfortSettings::captions},
    {k::kPauseOnFocusLoss, &ComfortSettings::pause_on_focus_loss}, {k::kToggleRun, &ComfortSettings::toggle_run},
    {k::kAdaptiveResolution, &ComfortSettings::adaptive_resolution},
};
}  // namespace

ComfortSettings ComfortSettings::read(const Prefs& s, const ComfortSettings& d) {
  ComfortSettings c;
  for (const FloatKey& f : kFloats) c.*f.member = s.get_float(f.key, d.*f.member);
  // Bools are stored as ints, and any non-zero number reads as true.
  for (const BoolKey& b : kBools) c.*b.member = s.get_int(b.key, d.*b.member ? 1 : 0) != 0;
  c.caption_size = static_cast<CaptionSize>(s.get_int(k::kCaptionSize, static_cast<int>(d.caption_size)));
  return c.clamped();
}

void ComfortSettings::write(Prefs& s) const {
  const ComfortSettings c = clamped();
  for (const FloatKey& f : kFloats) s.set_float(f.key, c.*f.member);
  for (const BoolKey& b : kBools) s.set_int(b.key, c.*b.member ? 1 : 0);
  s.set_int(k::kCaptionSize, static_cast<int>(c.caption_size));
}

// Builds a complete list, one entry for each action, with the default key where nothing usable is
// stored. The key an action holds at the moment is not consulted, so an unsaved binding does not
// carry over.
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
    // Having no entry means "use the default", so an action left alone follows a later change of
    // its default key.
    if (a.key == a.default_key)
      store.delete_key(key);
    else
      store.set_text(key, key_name(a.key));
  }
}

}  // namespace engine
