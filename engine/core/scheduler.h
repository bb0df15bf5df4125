#pragma once
/// Delayed calls by method name and timed routines. Both hold handles, never raw pointers, so a
/// call or routine whose component was destroyed is dropped instead of dangling.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
struct Clock;
struct MethodInfo;

class Scheduler {
 public:
  /// Queues a call; `interval` < 0 means once.
  void add(Component& target, const MethodInfo& method, double due, float interval);
  void cancel(const Component& target);
  void cancel(const Component& target, std::string_view method);
  bool pending(const Component& target, std::string_view method) const;
  /// The same for one method entry (a call by member pointer).
  void cancel(const Component& target, const MethodInfo& method);
  bool pending(const Component& target, const MethodInfo& method) const;
  bool pending(const Component& target) const;
  /// Runs every call due at or before `now`, in due-time order (ties in the order queued).
  /// A repeating call with an interval of 0 runs once per frame.
  void run_due(double now);
  size_t size() const { return live_; }
  void clear();

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Handle target;
    const MethodInfo* method;
    float interval;
    bool cancelled;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  void push(Entry e);
  std::vector<Entry> heap_;
  std::vector<Entry> next_frame_;
  uint64_t seq_ = 0;
  size_t live_ = 0;
};

class RoutineRunner {
 public:
  ~RoutineRunner();
  RoutineId start(Component& owner, Routine routine, const Clock& clock);
  void stop_all(const Component& owner);
  void stop(RoutineId id);
  /// Ends the routines whose owner is gone or no longer in an active object.
  void end_orphans();
  /// Resumes every routine whose wait has ended, in the order they were started.
  void run_due(const Clock& clock);
  size_t size() const;
  void clear();

 private:
  struct Entry {
    RoutineId id;
    Handle owner;
    Routine::Handle frame;
    bool dead;
    bool running;
    bool parked = false;  // waiting on a clock: in a heap, not scanned
  };
  // A routine waiting for game or real time, by the time it may wake.
  struct Sleeper {
    double until;
    uint64_t after_frame;
    RoutineId id;
  };
  static bool wakes_later(const Sleeper& a, const Sleeper& b) {
    return a.until != b.until ? a.until > b.until : a.id > b.id;
  }
  bool ready(const Entry& e, const Clock& clock) const;
  void resume(size_t index, const Clock& clock);
  void park(Entry& e);
  void wake_sleepers(std::vector<Sleeper>& heap, double now, uint64_t frame);
  size_t due_count(const std::vector<Sleeper>& heap, double now, size_t limit);
  size_t index_of(RoutineId id) const;
  void compact();
  std::vector<Entry> entries_;
  std::vector<Sleeper> game_sleepers_;
  std::vector<Sleeper> real_sleepers_;
  std::vector<RoutineId> woken_;
  std::vector<Sleeper> held_;
  std::vector<size_t> scratch_;  // this frame's sleepers whose time has come, in start order
  size_t unparked_ = 0;           // entries not parked (at least): those the frame still scans
  bool any_dead_ = false;         // compaction has work to do
  RoutineId next_id_ = 1;
  int depth_ = 0;  // run_due nesting; compaction waits until the outermost call
};

}  // namespace engine
