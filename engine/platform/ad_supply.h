#pragma once
/// How a local ad network answers a load: after a delay of real time, filled at a rate. The
/// draws come from the supply's own seeded generator, so ad timing never shifts the game's
/// random numbers and a seeded run fills the same loads every time.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/random.h"

namespace engine {

/// One pending load: counts down, then is answered filled or not.
struct PendingLoad {
  bool active = false;
  float remaining = 0;
  /// Set by tests to answer the load a fixed way instead of drawing.
  std::optional<bool> forced;
};

/// What a network keeps ready for one ad unit or placement: its name, its pending load and
/// whether an ad is loaded.
struct AdSlot {
  std::string name;
  PendingLoad load;
  bool ready = false;
};

/// Real-time counters add up frame times in floats; a count this close to its end is due.
inline constexpr float kTimeSlack = 1e-4f;

class AdSupply {
 public:
  AdSupply(float load_delay, float fill_rate, uint64_t seed);

  /// Starts (or restarts) `load` with the full delay.
  void start(PendingLoad& load) const;
  /// Counts `load` down by `seconds`; once it is due, ends it and returns whether it was
  /// filled. Nothing (nullopt) while it is still pending or when it is not active.
  std::optional<bool> tick(PendingLoad& load, float seconds);
  /// Draws one fill decision at the fill rate (1 always fills, 0 never does).
  bool draw_fill();

  float load_delay() const { return load_delay_; }
  float fill_rate() const { return fill_rate_; }

 private:
  float load_delay_;
  float fill_rate_;
  Random random_;
};

}  // namespace engine
