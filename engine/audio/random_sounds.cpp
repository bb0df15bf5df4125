/*
 * Counts a random wait down each frame and, when it runs out, draws the next wait, moves the
 * object and plays a random clip as a one-shot. on_start must come first, since it seeds the
 * generator and records the point that later moves are measured from.
 */
#include "engine/audio/random_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(RandomSounds);

void RandomSounds::describe(SchemaBuilder<RandomSounds>& s) {
  s.field("clips", &RandomSounds::clips)
      .field("source", &RandomSounds::source).optional()
      .field("min_interval", &RandomSounds::min_interval)
      .field("max_interval", &RandomSounds::max_interval)
      .field("min_volume", &RandomSounds::min_volume)
      .field("max_volume", &RandomSounds::max_volume)
      .field("spread", &RandomSounds::spread)
      .field("seed", &RandomSounds::seed);
}

float RandomSounds::draw(float lo, float hi) {
  // Equal or reversed bounds give lo and use up no random number.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(generator_);
}

void RandomSounds::on_start() {
  if (!source) source = object().get_component<AudioSource>();
  generator_.seed(static_cast<uint32_t>(seed));
  home_ = transform().position();
  wait_ = draw(std::max(min_interval, 0.1f), std::max(max_interval, 0.1f));
}

void RandomSounds::on_frame() {
  wait_ -= delta_time();
  if (wait_ > 0) return;
  // Drawn before the checks below, so a missing source or an empty list skips this turn and does
  // not retry every frame.
  wait_ = draw(std::max(min_interval, 0.1f), std::max(max_interval, 0.1f));
  AudioSource* s = source.get();
  if (!s || clips.empty()) return;
  const auto pick = std::uniform_int_distribution<size_t>(0, clips.size() - 1)(generator_);
  if (spread > 0) {
    // The square root spreads the spots evenly over the disc instead of crowding the middle: a
    // draw of 0.25 with spread 4 reaches 2 m.
    const float angle = draw(0, 6.2831853f), reach = spread * std::sqrt(draw(0, 1));
    transform().set_position({home_.x + reach * std::cos(angle), home_.y, home_.z + reach * std::sin(angle)});
  }
  s->play_one_shot(clips[pick].get(), std::clamp(draw(min_volume, max_volume), 0.0f, 1.0f));
}

}  // namespace engine
