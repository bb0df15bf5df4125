/*
 * Plays a beat that quickens as the level's remaining time shrinks, and a tick as that time
 * changes near the end. on_frame() reads LevelTime and runs both from it, each with its own state,
 * which on_enable() resets.
 */
#include "game/flow/countdown_cue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "game/flow/level_manager.h"
#include "game/save/constant.h"

MORWICK_COMPONENT(CountdownCue);

void CountdownCue::describe(engine::SchemaBuilder<CountdownCue>& s) {
  s.field("source", &CountdownCue::source).optional()
      .field("beatClip", &CountdownCue::beatClip)
      .field("tickClip", &CountdownCue::tickClip)
      .field("slowestBeat", &CountdownCue::slowestBeat)
      .field("fastestBeat", &CountdownCue::fastestBeat)
      .field("tickFrom", &CountdownCue::tickFrom)
      .field("warningSeconds", &CountdownCue::warningSeconds);
}

float CountdownCue::beat_interval(float left) const {
  // With a slowest beat of 1 s, a fastest of 0.4 s and 30 warning seconds, 15 s left gives 0.7 s.
  const float along = warningSeconds > 0 ? std::clamp(left / warningSeconds, 0.0f, 1.0f) : 0.0f;
  return std::max(0.05f, fastestBeat + (slowestBeat - fastestBeat) * along);
}

void CountdownCue::on_start() {
  if (!source) source = object().get_component<engine::AudioSource>();
}

void CountdownCue::on_enable() {
  // Zero makes the first audible frame beat at once; -1 below keeps that frame from ticking.
  wait_ = 0;
  last_left_ = -1;
}

void CountdownCue::on_frame() {
  engine::AudioSource* s = source.get();
  const LevelManager* level = LevelManager::instance.get();
  if (!s || !level || !Constant::IsSoundOn()) return;
  const float left = level->LevelTime;
  if (!std::isfinite(left) || left <= 0) return;  // the countdown is over: the result speaks
  wait_ -= engine::delta_time();
  if (wait_ <= 0) {
    s->play_one_shot(beatClip.get(), 1.0f);
    // Adding instead of assigning carries the overshoot into the next beat, so the rhythm does not
    // drift.
    wait_ += beat_interval(left);
    if (wait_ < 0) wait_ = beat_interval(left);  // after a long frame, no burst of beats
  }
  if (left != last_left_) {
    if (last_left_ >= 0 && left <= tickFrom) s->play_one_shot(tickClip.get(), 1.0f);
    last_left_ = left;
  }
}
