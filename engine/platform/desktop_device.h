#pragma once
/// The desktop's device. Vibrating shakes the screen briefly (the renderer reads
/// `screen_shake`), or flashes its border when the player switched camera shake off, rumbles a
/// connected controller, and logs a line; web addresses go to a launcher (the system browser by
/// default; tests and headless runs pass their own); display requests are kept for the window
/// backend, which reads them each frame (`display_revision` grows on every change).

#include <cstdint>
#include <optional>

#include "engine/core/system.h"
#include "engine/platform/device.h"
#include "engine/platform/program_launcher.h"

namespace engine {

class World;

class DesktopDevice final : public Device, public System {
 public:
  /// `launcher` opens the addresses that pass the check; `world` is the one `quit` ends.
  DesktopDevice(World& world, UrlLauncher launcher, DisplayMode mode = {});

  void vibrate() override;
  void set_keep_screen_awake(bool awake) override;
  bool keep_screen_awake() const override { return keep_awake_; }
  bool open_url(std::string_view address) override;
  void quit() override;
  std::string platform_name() const override { return "Linux"; }
  bool is_editor() const override { return false; }
  void set_target_frame_rate(int frames_per_second) override;
  int target_frame_rate() const override { return target_frame_rate_; }
  void set_quality_level(int level) override;
  int quality_level() const override { return quality_level_; }
  int quality_level_count() const override;
  void set_display_mode(const DisplayMode& mode) override;
  DisplayMode display_mode() const override { return mode_; }
  void set_pointer_visible(bool visible) override;
  bool pointer_visible() const override { return pointer_visible_; }
  Vec2 screen_shake() const override;
  LocalDateTime local_date_time() const override;
  std::string format_date_time(const LocalDateTime& when) const override;
  /// Stops the device's clock at `when` (tests, repeatable runs); nullopt lets it run again.
  void set_fixed_local_time(std::optional<LocalDateTime> when) { fixed_time_ = when; }
  std::string product_name() const override;
  std::string application_id() const override;

  /// The quality levels' names ("Low", "Medium", "High").
  static const char* quality_name(int level);
  /// A vibration shakes the screen for `kShakeSeconds` of real time, fading out; this is 1
  /// right after a vibration, falling to 0.
  float shake_strength() const;
  static constexpr float kShakeSeconds = 0.4f;
  /// With camera shake switched off in the comfort settings, a vibration flashes the screen's
  /// border instead: this is its strength (what `shake_strength` would be), else 0.
  float flash_strength() const;
  static constexpr float kShakeAmplitude = 8;
  /// Grows with every change of the display mode, pointer visibility or screen sleep, so the
  /// window backend applies them once.
  uint64_t display_revision() const { return display_revision_; }

  /// Step 7: the shake fades in real time; ended browser processes are collected.
  void update(World& world, float delta) override;
  /// Lets `seconds` of real time pass for the shake.
  void advance(float seconds);

 private:
  World& world_;
  UrlLauncher launcher_;
  DisplayMode mode_;
  bool keep_awake_ = false;
  bool pointer_visible_ = true;
  int target_frame_rate_ = -1;
  int quality_level_ = 2;
  float shake_left_ = 0;
  float shake_clock_ = 0;
  uint64_t display_revision_ = 0;
  std::optional<LocalDateTime> fixed_time_;
};

}  // namespace engine
