#pragma once
// The sound of the countdown's last seconds, on the warning object the level run switches on
// at 15 s left: a heartbeat that quickens as the time runs out, and from `tick_from` seconds on
// a hard tick at every second the countdown takes. It follows the sound switch, and game time,
// so a paused game holds it.

#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class CountdownCue final : public engine::Component {
 public:
  /// Plays the beats and ticks; the one on the same object when left empty.
  engine::Ref<engine::AudioSource> source;
  /// One heartbeat.
  engine::AssetRef<engine::AudioClip> beatClip;
  /// One tick of the last seconds.
  engine::AssetRef<engine::AudioClip> tickClip;
  /// Seconds between beats at the warning's start and as the time runs out.
  float slowestBeat = 1.0f;
  float fastestBeat = 0.38f;
  /// The seconds left from which each second ticks.
  float tickFrom = 5;
  /// The seconds left when the warning starts (the beat is slowest there).
  float warningSeconds = 15;

  void on_start() override;
  /// The warning starts: the first beat at once.
  void on_enable() override;
  void on_frame() override;

  /// Seconds between beats with `left` seconds on the countdown.
  float beat_interval(float left) const;

  static void describe(engine::SchemaBuilder<CountdownCue>& s);

 private:
  float wait_ = 0;
  float last_left_ = -1;
};
