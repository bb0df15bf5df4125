#pragma once
/// Timed routines as C++20 coroutines. A member function returning `Routine` may
/// `co_await seconds(t)` (game time), `co_await real_seconds(t)` (unscaled time),
/// `co_await next_frame()`, `co_await until(predicate)` or `co_await *load` (a background
/// scene load). Start one with
/// `Component::start_routine`; the world resumes it in step 6 of the frame once its wait ends.
///
///   Routine LevelManager::OnLevelStatus() {
///     co_await engine::seconds(2);
///     ...
///   }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class LoadOperation;

using RoutineId = uint64_t;

/// What a suspended routine is waiting for.
struct RoutineWait {
  enum class Kind { None, GameTime, RealTime, NextFrame, Load, Until };
  Kind kind = Kind::None;
  double until = 0;         ///< game or real time at which it may resume
  uint64_t after_frame = 0; ///< it never resumes in the frame it suspended in
  std::shared_ptr<LoadOperation> load;
  std::function<bool()> predicate;  ///< Until: asked once a frame in step 6
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    /// What ended the routine with an exception; the scheduler logs it with the owner.
    std::exception_ptr failure;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  /// Hands the coroutine frame over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `t` seconds of game time (scaled; stops at time scale 0). Always at least one frame.
detail::WaitAwaiter seconds(double t);
/// Waits `t` seconds of unscaled time. Always at least one frame.
detail::WaitAwaiter real_seconds(double t);
/// Waits until the next frame.
detail::WaitAwaiter next_frame();
/// Waits until `predicate` returns true, asked once a frame (also at time scale 0) from the
/// next frame on. A predicate that throws ends the routine, logged with its owner.
detail::WaitAwaiter until(std::function<bool()> predicate);
/// Waits until a background load has completed (`co_await *op` does the same).
detail::WaitAwaiter wait_for(std::shared_ptr<LoadOperation> op);

}  // namespace engine
