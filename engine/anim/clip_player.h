#pragma once
/// Plays clips on its object: the default `clip` (started when the component is enabled, if
/// `play_on_start`) or any clip by name, one at a time. Each clip can have its own speed.
/// Playback runs on game time in the engine's animation step, headless or windowed alike.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/data/schema.h"

namespace engine {

struct ClipSpeed {
  static constexpr std::string_view kTypeName = "ClipSpeed";
  std::string clip;
  float speed = 1;
  static void describe(SchemaBuilder<ClipSpeed>& s) { s.field("clip", &ClipSpeed::clip).field("speed", &ClipSpeed::speed); }
};

class ClipPlayer final : public Component {
 public:
  AssetRef<AnimationClip> clip;
  std::vector<AssetRef<AnimationClip>> clips;
  bool play_on_start = true;
  std::vector<ClipSpeed> speeds;

  /// Plays the default clip from its start (false when there is none).
  bool play();
  /// Plays a clip by name from its start (false, logged, when no such clip exists).
  bool play(std::string_view name);
  /// `play(name)` for bindings and events.
  bool play_clip(std::string name) { return play(std::string_view(name)); }
  /// Stops where it is; the pose stays.
  void stop();
  /// A clip is running (a finished Once clip is not).
  bool is_playing() const;
  /// That clip is the one running.
  bool is_playing(std::string_view name) const;
  /// The clip running or last run, or nullptr.
  const AnimationClip* current() const { return current_.get(); }
  /// Seconds played of the current clip (its own speed applied).
  float time() const { return time_; }
  /// The speed of a clip (1 unless set).
  float speed(std::string_view clip_name) const;
  void set_speed(std::string_view clip_name, float speed);

  /// Advances by `delta` seconds of game time and poses the object (the animation step).
  void advance(float delta);

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<ClipPlayer>& s);

 private:
  bool start(const AnimationClip* c);
  AssetRef<AnimationClip> current_;
  float time_ = 0;
  bool playing_ = false;
  bool fresh_ = false;  // started since the last step: events at time 0 are due
};

}  // namespace engine
