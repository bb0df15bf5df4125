/*
 * Slots are handed out from one process-wide table, and freed ones are chained through `next_free`
 * for reuse, with index 0 ending the chain. `Tracked` acquires its slot on construction and
 * releases it on destruction. The generation stored in a slot decides whether a handle to it is
 * still good.
 */
#include "engine/core/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/ref.h"

namespace engine::handles {

namespace {
using detail::Slot;
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
  uint32_t free_head = 0;
  uint32_t live = 0;
};
// Built on first use, so objects created during static initialisation find it ready.
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Handle acquire(Tracked* target) {
  Table& t = table();
  uint32_t index;
  if (t.free_head != 0) {
    index = t.free_head;
    t.free_head = t.slots[index].next_free;
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // Growing the vector can move its storage, so the pointer `resolve` reads must be refreshed
    // here; reusing a slot moves nothing.
    detail::g_slots = t.slots.data();
    detail::g_slot_count = static_cast<uint32_t>(t.slots.size());
  }
  t.slots[index].target = target;
  ++t.live;
  return {index, t.slots[index].generation};
}

void release(Handle h) {
  Table& t = table();
  MORWICK_ASSERT(h.index != 0 && h.index < t.slots.size(), "release of a handle that was never acquired");
  Slot& s = t.slots[h.index];
  MORWICK_ASSERT(s.generation == h.generation, "release of a stale handle");
  s.target = nullptr;
  // Handle {5, 1} goes stale here as slot 5 moves to generation 2, and its next occupant gets {5,
  // 2}.
  ++s.generation;
  s.next_free = t.free_head;
  t.free_head = h.index;
  --t.live;
}

uint32_t live_count() { return table().live; }

}  // namespace engine::handles

namespace engine {

std::string ref_type_name(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : type.name();
  // The demangled name is allocated with malloc, so it is freed here; on failure it is null, which
  // `free` accepts.
  std::free(name);
  if (text.rfind("engine::", 0) == 0) text = text.substr(8);
  return text;
}

void throw_missing_reference(const std::type_info& type, const void* ref) {
  throw MissingReference("a reference to a " + ref_type_name(type) + " is empty (not set in the scene, or destroyed)",
                         ref);
}

}  // namespace engine
