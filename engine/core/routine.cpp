#include "engine/core/routine.h"

#include <exception>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there; the game keeps running.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log_error("a routine stopped with an exception: {}", e.what());
  } catch (...) {
    log_error("a routine stopped with an unknown exception");
  }
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutineWait w = wait;
  const Clock& c = clock();
  w.after_frame = c.frame;
  if (w.kind == RoutineWait::Kind::GameTime) w.until += c.time;
  if (w.kind == RoutineWait::Kind::RealTime) w.until += c.unscaled_time;
  h.promise().wait = std::move(w);
}
}  // namespace detail

detail::WaitAwaiter seconds(double t) { return {{RoutineWait::Kind::GameTime, t, 0, nullptr}}; }
detail::WaitAwaiter real_seconds(double t) { return {{RoutineWait::Kind::RealTime, t, 0, nullptr}}; }
detail::WaitAwaiter next_frame() { return {{RoutineWait::Kind::NextFrame, 0, 0, nullptr}}; }
detail::WaitAwaiter wait_for(std::shared_ptr<LoadOperation> op) {
  return {{RoutineWait::Kind::Load, 0, 0, std::move(op)}};
}

}  // namespace engine
