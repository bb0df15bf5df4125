/*
 * Keeps the state behind the device requests and does little itself: the window backend and the
 * renderer poll it, and web addresses and quitting are passed on to the launcher and the world. A
 * vibration sets one countdown, from which both the screen shake and the border flash are worked
 * out whenever they are asked for. update() must run each frame for that countdown to end. Setters
 * check their input first, and a bad request is logged and leaves a valid value in place.
 */
#include "engine/platform/desktop_device.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "engine/comfort/comfort_system.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/web_address.h"

namespace engine {

namespace {
constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};
// Must equal the number of names above, because quality_name() tests a level against this count
// before it indexes the array.
constexpr int kQualityCount = 3;
constexpr int kHighestFrameRate = 1000;
}  // namespace

DesktopDevice::DesktopDevice(World& world, UrlLauncher launcher, DisplayMode mode)
    : world_(world), launcher_(std::move(launcher)), mode_(mode) {
  MORWICK_ASSERT(launcher_, "a desktop device needs a launcher for web addresses");
}

void DesktopDevice::vibrate() {
  log_info("device: vibrate");
  // Restarts the shake rather than adding to it: a second vibration after 0.1 s sets 0.4 s again,
  // not 0.7 s.
  shake_left_ = kShakeSeconds;
  // A controller in the player's hands feels it as well.
  input().rumble(1.0f, kShakeSeconds);
}

// Tests the same setting as screen_shake() the other way round, so a vibration shows as a shake or
// as a flash but not as both.
float DesktopDevice::flash_strength() const { return comfort_settings().camera_shake ? 0.0f : shake_strength(); }

void DesktopDevice::set_keep_screen_awake(bool awake) {
  // Asking for the current state must not raise the revision, or the backend would apply the same
  // settings again.
  if (awake == keep_awake_) return;
  keep_awake_ = awake;
  ++display_revision_;
  log_info("device: the screen {}", awake ? "is kept awake" : "may sleep");
}

bool DesktopDevice::open_url(std::string_view address) {
  // The check comes before the launcher, so a refused address starts no program. Its text is made
  // printable for the log because it has not passed the check.
  if (auto problem = web_address_problem(address)) {
    log_error("device: refused to open the web address '{}': {}", printable_for_log(address), *problem);
    return false;
  }
  log_info("device: opening the web address {}", address);
  if (!launcher_(std::string(address))) {
    log_error("device: the browser could not be started for {}", address);
    return false;
  }
  return true;
}

void DesktopDevice::quit() {
  log_info("device: quit");
  world_.request_quit();
}

void DesktopDevice::set_target_frame_rate(int frames_per_second) {
  // -1 is let through as "the platform decides". A bad rate falls back to -1 as well, whereas a
  // bad quality level keeps the level already set.
  if (frames_per_second != -1 && (frames_per_second < 1 || frames_per_second > kHighestFrameRate)) {
    log_error("device: a target frame rate of {} is not 1 to {} (or -1); the platform decides", frames_per_second,
              kHighestFrameRate);
    frames_per_second = -1;
  }
  target_frame_rate_ = frames_per_second;
}

void DesktopDevice::set_quality_level(int level) {
  if (level < 0 || level >= kQualityCount) {
    log_error("device: there is no quality level {} (0 to {}); keeping {}", level, kQualityCount - 1,
              quality_name(quality_level_));
    return;
  }
  quality_level_ = level;
}

int DesktopDevice::quality_level_count() const { return kQualityCount; }

const char* DesktopDevice::quality_name(int level) {
  return level >= 0 && level < kQualityCount ? kQualityNames[level] : "?";
}

void DesktopDevice::set_display_mode(const DisplayMode& mode) {
  if (mode.width < 1 || mode.height < 1) {
    log_error("device: a display of {} x {} is not possible; keeping {} x {}", mode.width, mode.height, mode_.width,
              mode_.height);
    return;
  }
  if (mode == mode_) return;
  mode_ = mode;
  ++display_revision_;
}

void DesktopDevice::set_pointer_visible(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  ++display_revision_;
}

std::string DesktopDevice::product_name() const { return world_.build().product_name; }
std::string DesktopDevice::application_id() const { return world_.build().application_id; }

// Falls in a straight line: 0.1 s left of 0.4 s gives 0.25.
float DesktopDevice::shake_strength() const { return shake_left_ > 0 ? shake_left_ / kShakeSeconds : 0.0f; }

Vec2 DesktopDevice::screen_shake() const {
  // Reduced motion: the picture holds still and the border flashes instead.
  if (!comfort_settings().camera_shake) return {0, 0};
  // The amplitude fades with the strength: at 0.25 the picture moves at most 8 * 0.25 = 2 units
  // along each axis.
  const float a = kShakeAmplitude * shake_strength();
  if (a <= 0) return {0, 0};
  // Two unrelated frequencies so the shake does not trace a line.
  return {a * std::sin(shake_clock_ * 90.0f), a * std::cos(shake_clock_ * 71.0f)};
}

LocalDateTime DesktopDevice::local_date_time() const {
  if (fixed_time_) return *fixed_time_;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string DesktopDevice::format_date_time(const LocalDateTime& when) const {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  // local_date_time() does the reverse.
  t.tm_year = when.year - 1900;
  t.tm_mon = when.month - 1;
  t.tm_mday = when.day;
  t.tm_hour = when.hour;
  t.tm_min = when.minute;
  t.tm_sec = when.second;
  // A negative value marks daylight saving as unknown, since LocalDateTime does not carry it.
  t.tm_isdst = -1;
  std::ostringstream out;
  // The user's locale as the environment names it; one the system does not know (or none)
  // leaves the neutral C format.
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    out.imbue(std::locale::classic());
  }
  out << std::put_time(&t, "%x %X");
  return out.str();
}

void DesktopDevice::advance(float seconds) {
  MORWICK_ASSERT(seconds >= 0, "time only runs forward");
  // The clock runs on between vibrations and is not reset by them; it only feeds the sine and
  // cosine, while `shake_left_` decides whether there is a shake.
  shake_clock_ += seconds;
  shake_left_ = std::max(0.0f, shake_left_ - seconds);
}

void DesktopDevice::update(World&, float) {
  // Uses unscaled time instead of the delta passed in, so the shake fades at the same pace when
  // game time is slowed or stopped.
  advance(world_.clock().unscaled_delta);
  collect_finished_programs();
}

}  // namespace engine
