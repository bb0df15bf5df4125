#pragma once
/// Handles: an index into a process-wide slot table plus a generation count. A slot's generation
/// grows when its occupant is destroyed, so a stale handle is detected on every use instead of
/// dangling. Objects and components are both `Tracked`.

#include <cstdint>

namespace engine {

struct Handle {
  uint32_t index = 0;  ///< 0 is the null handle
  uint32_t generation = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
  explicit operator bool() const { return index != 0; }
};

class Tracked;

namespace handles {
/// Allocates a slot for `target`.
Handle acquire(Tracked* target);
/// Frees the slot; every handle to it reads as empty from now on.
void release(Handle h);
/// The live target of `h`, or nullptr when it was released.
inline Tracked* resolve(Handle h);
/// Number of live slots (for leak checks in tests).
uint32_t live_count();

namespace detail {
struct Slot {
  Tracked* target = nullptr;
  uint32_t generation = 1;
  uint32_t next_free = 0;
};
// The table's slots, seen by `resolve` without a call: references are followed many times a
// frame. `acquire` keeps them current as the table grows.
inline const Slot* g_slots = nullptr;
inline uint32_t g_slot_count = 0;
}  // namespace detail

inline Tracked* resolve(Handle h) {
  if (h.index == 0 || h.index >= detail::g_slot_count) return nullptr;
  const detail::Slot& s = detail::g_slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}
}  // namespace handles

/// Base of everything a `Ref` can point at.
class Tracked {
 public:
  Tracked() : handle_(handles::acquire(this)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  Handle handle() const { return handle_; }

 protected:
  ~Tracked() { handles::release(handle_); }

 private:
  Handle handle_;
};

}  // namespace engine
