#pragma once
/// Holds the player's comfort settings and applies them: the master and bus volumes to the
/// audio system, brightness to the renderer, captions to the caption service, saved keys to
/// the input system's bindings. The player rig, the desktop device (camera shake) and the window
/// (pausing on focus loss) read `comfort_settings()` themselves as they need it.
///
/// The settings are read from the store when the first frame begins and again whenever a scene
/// has loaded, so a value written elsewhere (a script, another screen) holds from the next
/// scene on; every change made through `set` or `bind` is written at once and applied at once.

#include <string_view>

#include "engine/comfort/comfort_settings.h"
#include "engine/core/system.h"
#include "engine/input/key_bindings.h"

namespace engine {

class ComfortSystem final : public System {
 public:
  /// `defaults` stand for the keys the store lacks (the build's pause-on-focus-loss setting).
  explicit ComfortSystem(ComfortSettings defaults = {});

  const ComfortSettings& settings() const { return settings_; }
  const ComfortSettings& defaults() const { return defaults_; }
  /// Takes `settings` (brought into range), writes them to the store and applies them.
  void set(const ComfortSettings& settings);
  /// Back to the defaults (key bindings included), written and applied.
  void reset_all();

  /// Rebinds an action of the input system's bindings and saves the keys; a refusal changes
  /// nothing and carries the message to show.
  BindResult bind(std::string_view action, Key key);
  /// Every action back on its default key, saved.
  void reset_bindings();

  /// Reads the settings and key bindings from the store and applies them.
  void load(World& world);

  void begin_frame(World& world) override;
  void update(World& world, float delta) override;
  void scene_loaded(World& world, Scene& scene) override;

 private:
  void apply(World& world) const;
  ComfortSettings defaults_;
  ComfortSettings settings_;
  bool loaded_ = false;
};

/// The running world's comfort system, or nullptr.
ComfortSystem* comfort_system();
/// The running world's settings, or the defaults when no comfort system is installed.
const ComfortSettings& comfort_settings();

}  // namespace engine
