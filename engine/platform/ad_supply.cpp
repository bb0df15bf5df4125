/*
 * Counts down a load that its caller owns: start() arms it, and tick() lowers it and hands out one
 * answer when it is due, forced or drawn.
 */
#include "engine/platform/ad_supply.h"

#include "engine/core/assert.h"

namespace engine {

AdSupply::AdSupply(float load_delay, float fill_rate, uint64_t seed)
    : load_delay_(load_delay), fill_rate_(fill_rate), random_(seed) {
  MORWICK_ASSERT(load_delay >= 0, "a load delay cannot be negative");
  MORWICK_ASSERT(fill_rate >= 0 && fill_rate <= 1, "a fill rate lies in 0..1");
}

void AdSupply::start(PendingLoad& load) const {
  load.active = true;
  load.remaining = load_delay_;
  load.forced.reset();
}

std::optional<bool> AdSupply::tick(PendingLoad& load, float seconds) {
  if (!load.active) return std::nullopt;
  load.remaining -= seconds;
  // A forced answer does not wait for the delay, so even a tick of 0 seconds ends the load.
  if (load.remaining > kTimeSlack && !load.forced) return std::nullopt;
  load.active = false;
  const bool filled = load.forced ? *load.forced : draw_fill();
  load.forced.reset();
  return filled;
}

bool AdSupply::draw_fill() {
  // Both ends answer without using up a random number.
  if (fill_rate_ >= 1) return true;
  if (fill_rate_ <= 0) return false;
  return random_.value() < fill_rate_;
}

}  // namespace engine
