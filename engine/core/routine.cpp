/*
 * Builds the waits that routines co_await. The factories store a plain duration or condition;
 * await_suspend stamps it with the current frame and moves it into the coroutine's promise, where
 * the scheduler reads it.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutineWait w = std::move(wait);
  const Clock& c = clock();
  w.after_frame = c.frame;
  // Turns the duration into an absolute wake time: seconds(2) awaited at game time 10 gives until
  // = 12.
  if (w.kind == RoutineWait::Kind::GameTime) w.until += c.time;
  if (w.kind == RoutineWait::Kind::RealTime) w.until += c.unscaled_time;
  h.promise().wait = std::move(w);
}
}  // namespace detail

detail::WaitAwaiter seconds(double t) { return {{RoutineWait::Kind::GameTime, t, 0, nullptr, {}}}; }
detail::WaitAwaiter real_seconds(double t) { return {{RoutineWait::Kind::RealTime, t, 0, nullptr, {}}}; }
detail::WaitAwaiter next_frame() { return {{RoutineWait::Kind::NextFrame, 0, 0, nullptr, {}}}; }
detail::WaitAwaiter until(std::function<bool()> predicate) {
  return {{RoutineWait::Kind::Until, 0, 0, nullptr, std::move(predicate)}};
}
detail::WaitAwaiter wait_for(std::shared_ptr<LoadOperation> op) {
  return {{RoutineWait::Kind::Load, 0, 0, std::move(op), {}}};
}

}  // namespace engine
