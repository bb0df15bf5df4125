#pragma once
/// Game time: the real frame time, capped and scaled. Game time stops at time scale 0; waits,
/// delayed calls and physics steps all run on it. Unscaled time always runs.

#include <cstdint>

namespace engine {

struct Clock {
  double time = 0;            ///< game time, seconds
  double unscaled_time = 0;   ///< real time since the world started
  float delta = 0;            ///< this frame's game time step
  float unscaled_delta = 0;   ///< this frame's real time step (capped)
  float scale = 1;            ///< time scale; 0 stops game time
  float fixed_step = 0.02f;   ///< physics step
  float max_delta = 1.0f / 3; ///< longest frame counted
  double physics_accumulator = 0;
  uint64_t frame = 0;         ///< frames begun so far
  bool in_physics_step = false;
};

/// The running world's clock.
Clock& clock();
inline float time_scale() { return clock().scale; }
void set_time_scale(float scale);
/// Game seconds of this frame (the fixed step inside physics steps).
inline float delta_time() { return clock().in_physics_step ? clock().fixed_step : clock().delta; }
inline float unscaled_delta_time() { return clock().unscaled_delta; }
inline float fixed_delta_time() { return clock().fixed_step; }
inline double game_time() { return clock().time; }
inline double unscaled_time() { return clock().unscaled_time; }
inline uint64_t frame_count() { return clock().frame; }

}  // namespace engine
