#pragma once
/// Captions for sounds: while they are on, a sound that starts with a caption (its source's own,
/// else its clip's from the table) joins the captions on screen. At most three show, newest at
/// the bottom; each stays for a few seconds of real time and fades out over its last second. A
/// caption already showing is renewed instead of shown twice (footsteps, a looping beep). The
/// source's position is kept, so the view can point an arrow at a sound heard off screen.
///
/// This is the model; `CaptionView` (engine/comfort) draws it. Captions age in real time, so
/// they fade while the game is paused, as the sounds play on.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class Transform;

/// How large captions are drawn.
enum class CaptionSize { Small, Medium, Large };

struct Caption {
  std::string text;
  /// Where the sound came from, in the world.
  Vec3 source{0, 0, 0};
  /// It came from there (else it is heard everywhere and has no direction).
  bool located = true;
  /// Real seconds on screen.
  float age = 0;
};

class CaptionService final : public System {
 public:
  /// Captions on screen at most.
  static constexpr size_t kMaxShown = 3;
  /// Real seconds a caption stays, the last of them fading.
  static constexpr float kLifetime = 4.0f;
  static constexpr float kFadeSeconds = 1.0f;

  /// Captions are shown only while on; switching them off clears the screen.
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  void set_size(CaptionSize size) { size_ = size; }
  CaptionSize size() const { return size_; }

  /// The caption of a clip by name, used when its source has none.
  void set_clip_caption(std::string clip, std::string text);
  /// The clip's caption, or empty.
  std::string_view clip_caption(std::string_view clip) const;

  /// A sound started: `caption` (the source's own, may be empty), its clip's name, and where.
  void sound_started(std::string_view caption, std::string_view clip, Vec3 source, bool located = true);
  /// Shows `text` as a caption from `source` (what `sound_started` does once it has a text).
  void show(std::string_view text, Vec3 source, bool located = true);

  /// Oldest first.
  const std::vector<Caption>& shown() const { return shown_; }
  /// 1 while a caption is fresh, falling to 0 over its last second.
  static float opacity(const Caption& c);

  /// Step 7: captions age by the frame's real time and leave when their time is up.
  void update(World& world, float delta) override;
  /// Lets `seconds` of real time pass (what `update` does).
  void advance(float seconds);

 private:
  bool enabled_ = false;
  CaptionSize size_ = CaptionSize::Medium;
  std::vector<Caption> shown_;
  std::map<std::string, std::string, std::less<>> clips_;
};

/// Where a sound at `source` lies for a camera at `camera` that sees `half_fov_degrees` either
/// side of straight ahead: nullopt while it is in view, else the arrow's angle in degrees on
/// the screen, clockwise from up (0 ahead but out of sight above or below, 90 to the right,
/// 180 behind, 270 to the left).
std::optional<float> caption_arrow_angle(const Transform& camera, Vec3 source, float half_fov_degrees);

/// The running world's caption service, or nullptr.
CaptionService* caption_service();

}  // namespace engine
