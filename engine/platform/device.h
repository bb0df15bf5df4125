#pragma once
/// The device the game runs on: vibration, screen sleep, the system browser, quitting, and what
/// the game may ask of the display (frame rate, quality, resolution, pointer). One per process
/// (`engine::device()`); the desktop build installs DesktopDevice.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

/// The window's size and whether it fills the screen.
struct DisplayMode {
  int width = 1280;
  int height = 720;
  bool full_screen = false;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

/// A moment on the device's own clock, in its time zone.
struct LocalDateTime {
  int year = 1970;
  int month = 1;   ///< 1 to 12
  int day = 1;     ///< 1 to 31
  int hour = 0;    ///< 0 to 23
  int minute = 0;  ///< 0 to 59
  int second = 0;  ///< 0 to 60 (a leap second)
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Device {
 public:
  virtual ~Device() = default;

  /// A short vibration.
  virtual void vibrate() = 0;
  /// Keeps the screen on while the game runs (true) or lets it sleep as the system decides.
  virtual void set_keep_screen_awake(bool awake) = 0;
  virtual bool keep_screen_awake() const = 0;
  /// Opens an http or https address in the system browser. Anything else is refused and
  /// logged; false when refused or when the browser could not be started.
  virtual bool open_url(std::string_view address) = 0;
  /// Ends the game after this frame.
  virtual void quit() = 0;

  /// The platform's name ("Linux", "Android", ...).
  virtual std::string platform_name() const = 0;
  /// Running inside an editing tool rather than as the game.
  virtual bool is_editor() const = 0;

  /// Frames per second to aim for; -1 lets the platform decide.
  virtual void set_target_frame_rate(int frames_per_second) = 0;
  virtual int target_frame_rate() const = 0;
  /// Rendering quality, 0 (lowest) to `quality_level_count() - 1`.
  virtual void set_quality_level(int level) = 0;
  virtual int quality_level() const = 0;
  virtual int quality_level_count() const = 0;
  /// Asks for a window size and full-screen state.
  virtual void set_display_mode(const DisplayMode& mode) = 0;
  virtual DisplayMode display_mode() const = 0;
  /// Shows or hides the mouse pointer over the game.
  virtual void set_pointer_visible(bool visible) = 0;
  virtual bool pointer_visible() const = 0;

  /// The date and time now in the device's time zone.
  virtual LocalDateTime local_date_time() const = 0;
  /// `when` as the device's locale writes a date with a time (its short date, then its time).
  virtual std::string format_date_time(const LocalDateTime& when) const = 0;

  /// How far to shift the picture this frame, in screen units: a device that cannot vibrate
  /// shakes the screen instead. Zero when still; the renderer applies it.
  virtual Vec2 screen_shake() const = 0;

  /// The build's product name and application identifier (config/build.json).
  virtual std::string product_name() const = 0;
  virtual std::string application_id() const = 0;
};

}  // namespace engine
