#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/schema.h"

namespace engine {

// ---- delayed calls ------------------------------------------------------------------------

void Scheduler::push(Entry e) {
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::add(Component& target, const MethodInfo& method, double due, float interval) {
  push({due, seq_++, target.handle(), &method, interval, false});
  ++live_;
}

void Scheduler::cancel(const Component& target) {
  const Handle h = target.handle();
  for (auto* list : {&heap_, &next_frame_})
    for (Entry& e : *list)
      if (!e.cancelled && e.target == h) {
        e.cancelled = true;
        --live_;
      }
}

void Scheduler::cancel(const Component& target, std::string_view method) {
  const Handle h = target.handle();
  for (auto* list : {&heap_, &next_frame_})
    for (Entry& e : *list)
      if (!e.cancelled && e.target == h && e.method->name == method) {
        e.cancelled = true;
        --live_;
      }
}

void Scheduler::cancel(const Component& target, const MethodInfo& method) {
  const Handle h = target.handle();
  for (auto* list : {&heap_, &next_frame_})
    for (Entry& e : *list)
      if (!e.cancelled && e.target == h && e.method == &method) {
        e.cancelled = true;
        --live_;
      }
}

bool Scheduler::pending(const Component& target, const MethodInfo& method) const {
  const Handle h = target.handle();
  for (const auto* list : {&heap_, &next_frame_})
    for (const Entry& e : *list)
      if (!e.cancelled && e.target == h && e.method == &method) return true;
  return false;
}

bool Scheduler::pending(const Component& target, std::string_view method) const {
  const Handle h = target.handle();
  for (const auto* list : {&heap_, &next_frame_})
    for (const Entry& e : *list)
      if (!e.cancelled && e.target == h && e.method->name == method) return true;
  return false;
}

bool Scheduler::pending(const Component& target) const {
  const Handle h = target.handle();
  for (const auto* list : {&heap_, &next_frame_})
    for (const Entry& e : *list)
      if (!e.cancelled && e.target == h) return true;
  return false;
}

void Scheduler::run_due(double now) {
  // Repeating calls with no interval ran last frame; they come back once per frame.
  for (Entry& e : next_frame_) {
    e.due = now;
    push(e);
  }
  next_frame_.clear();

  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = heap_.back();
    heap_.pop_back();
    if (e.cancelled) continue;
    Tracked* t = handles::resolve(e.target);
    if (!t) {  // the component was destroyed: drop the call
      --live_;
      continue;
    }
    auto* c = static_cast<Component*>(t);
    if (e.interval >= 0) {
      // Re-queue before the call, so a cancel inside the call also cancels the repeat.
      Entry next = e;
      next.seq = seq_++;
      if (e.interval > 0) {
        next.due = e.due + e.interval;
        push(next);
      } else {
        next_frame_.push_back(next);
      }
    } else {
      --live_;
    }
    guarded(*c, e.method->name.c_str(), [&] {
      if (e.method->call_component)
        e.method->call_component(*c);
      else
        e.method->call0(c->type().schema->self_of(c));
    });
  }
}

void Scheduler::clear() {
  heap_.clear();
  next_frame_.clear();
  live_ = 0;
}

// ---- routines -----------------------------------------------------------------------------

RoutineRunner::~RoutineRunner() { clear(); }

RoutineId RoutineRunner::start(Component& owner, Routine routine, const Clock& clock) {
  if (!routine) return 0;
  if (!owner.object().active_in_hierarchy()) {
    log_warning("routine of {} not started: '{}' is inactive", owner.type().name, owner.object().name());
    return 0;
  }
  const RoutineId id = next_id_++;
  entries_.push_back({id, owner.handle(), routine.release(), false, false});
  ++unparked_;
  ++depth_;
  resume(entries_.size() - 1, clock);
  --depth_;
  if (depth_ == 0) compact();
  return id;
}

namespace {
// A routine that throws ends there, and the log says whose it was; the game keeps running.
void report_routine_failure(Handle owner, std::exception_ptr failure) {
  if (auto* c = static_cast<Component*>(handles::resolve(owner))) {
    report_hook_failure(*c, "routine", failure);
  } else {
    log_error("a routine stopped with an exception (its owner is gone)");
  }
}
}  // namespace

namespace {
bool kill(auto& e) {
  if (e.dead) return false;
  e.dead = true;
  if (!e.running && e.frame) {
    e.frame.destroy();
    e.frame = {};
  }
  return true;
}
}  // namespace

void RoutineRunner::resume(size_t index, const Clock& /*clock*/) {
  Routine::Handle frame = entries_[index].frame;
  entries_[index].running = true;
  frame.promise().wait = {};
  frame.resume();
  // The vector may have grown during the resume: look the entry up again.
  Entry& e = entries_[index];
  e.running = false;
  if (std::exception_ptr failure = std::exchange(frame.promise().failure, nullptr))
    report_routine_failure(e.owner, failure);
  if (frame.done() || e.dead) {
    frame.destroy();
    e.frame = {};
    e.dead = true;
    any_dead_ = true;
    return;
  }
  park(e);
}

// A wait on a clock goes into a heap by wake time, so ten thousand sleepers cost nothing until
// they are due; the other waits (frames, loads, predicates) are asked every frame.
void RoutineRunner::park(Entry& e) {
  const RoutineWait& w = e.frame.promise().wait;
  if (w.kind != RoutineWait::Kind::GameTime && w.kind != RoutineWait::Kind::RealTime) return;
  auto& heap = w.kind == RoutineWait::Kind::GameTime ? game_sleepers_ : real_sleepers_;
  heap.push_back({w.until, w.after_frame, e.id});
  std::push_heap(heap.begin(), heap.end(), wakes_later);
  e.parked = true;
  if (unparked_ > 0) --unparked_;
}

void RoutineRunner::wake_sleepers(std::vector<Sleeper>& heap, double now, uint64_t frame) {
  size_t held = 0;  // due by the clock but suspended in this very frame: put back
  while (!heap.empty() && heap.front().until <= now) {
    std::pop_heap(heap.begin(), heap.end(), wakes_later);
    const Sleeper s = heap.back();
    heap.pop_back();
    if (frame > s.after_frame) {
      woken_.push_back(s.id);
    } else {
      held_.push_back(s);
      ++held;
    }
  }
  for (size_t i = 0; i < held; ++i) {
    heap.push_back(held_[held_.size() - held + i]);
    std::push_heap(heap.begin(), heap.end(), wakes_later);
  }
  held_.resize(held_.size() - held);
}

size_t RoutineRunner::due_count(const std::vector<Sleeper>& heap, double now, size_t limit) {
  // Counts the heap's top levels only, up to `limit`: enough to tell "a few" from "many".
  size_t count = 0;
  std::vector<size_t>& open = scratch_;
  open.clear();
  if (!heap.empty()) open.push_back(0);
  while (!open.empty() && count < limit) {
    const size_t i = open.back();
    open.pop_back();
    if (heap[i].until > now) continue;
    ++count;
    for (size_t c = 2 * i + 1; c <= 2 * i + 2 && c < heap.size(); ++c) open.push_back(c);
  }
  return count;
}

size_t RoutineRunner::index_of(RoutineId id) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, RoutineId v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? static_cast<size_t>(it - entries_.begin()) : entries_.size();
}

bool RoutineRunner::ready(const Entry& e, const Clock& clock) const {
  const RoutineWait& w = e.frame.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::GameTime: return clock.frame > w.after_frame && clock.time >= w.until;
    case RoutineWait::Kind::RealTime: return clock.frame > w.after_frame && clock.unscaled_time >= w.until;
    case RoutineWait::Kind::NextFrame: return clock.frame > w.after_frame;
    case RoutineWait::Kind::Load: return !w.load || w.load->done();
    case RoutineWait::Kind::Until: return clock.frame > w.after_frame && (!w.predicate || w.predicate());
    case RoutineWait::Kind::None: return true;
  }
  return false;
}

void RoutineRunner::run_due(const Clock& clock) {
  ++depth_;
  // The sleepers whose time has come; a clock does not move during the pass, so they are as
  // due now as when the pass reaches them. Entries keep start order (ids ascending).
  woken_.clear();
  // When a large share wakes at once, asking every routine in order beats taking each one out
  // of the heap: the heaps are dropped and every clock wait is asked as the other waits are.
  const size_t limit = entries_.size() / 8 + 16;
  const bool many = due_count(game_sleepers_, clock.time, limit) + due_count(real_sleepers_, clock.unscaled_time, limit) >= limit;
  if (many) {
    game_sleepers_.clear();
    real_sleepers_.clear();
    for (Entry& e : entries_) e.parked = false;
    unparked_ = entries_.size();
  } else {
    wake_sleepers(game_sleepers_, clock.time, clock.frame);
    wake_sleepers(real_sleepers_, clock.unscaled_time, clock.frame);
    std::sort(woken_.begin(), woken_.end());
  }
  const size_t n = entries_.size();
  auto wake = [&](size_t i) {
    Entry& e = entries_[i];
    if (e.dead || e.running || !e.frame) return;
    e.parked = false;
    ++unparked_;
    resume(i, clock);
  };
  if (unparked_ == 0) {
    for (RoutineId id : woken_)
      if (const size_t i = index_of(id); i < n) wake(i);
  } else {
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
      const Entry& e = entries_[i];
      if (e.parked) {
        while (next < woken_.size() && woken_[next] < e.id) ++next;
        if (next < woken_.size() && woken_[next] == e.id) wake(i);
        continue;
      }
      if (e.dead || e.running || !e.frame) continue;
      bool due = false;
      try {
        due = ready(e, clock);
      } catch (...) {
        report_routine_failure(e.owner, std::current_exception());
        kill(entries_[i]);
        any_dead_ = true;
        continue;
      }
      if (due) resume(i, clock);
    }
  }
  if (many)  // the routines left waiting on a clock go back into the heaps
    for (size_t i = 0; i < n; ++i)
      if (Entry& e = entries_[i]; !e.parked && !e.dead && !e.running && e.frame) park(e);
  --depth_;
  if (depth_ == 0) compact();
}

void RoutineRunner::stop_all(const Component& owner) {
  const Handle h = owner.handle();
  for (Entry& e : entries_)
    if (e.owner == h && kill(e)) any_dead_ = true;
  if (depth_ == 0) compact();
}

void RoutineRunner::stop(RoutineId id) {
  if (const size_t i = index_of(id); i < entries_.size() && kill(entries_[i])) any_dead_ = true;
  if (depth_ == 0) compact();
}

void RoutineRunner::end_orphans() {
  for (Entry& e : entries_) {
    if (e.dead) continue;
    auto* c = static_cast<Component*>(handles::resolve(e.owner));
    if (!c || !c->object().active_in_hierarchy()) {
      kill(e);
      any_dead_ = true;
    }
  }
  if (depth_ == 0) compact();
}

void RoutineRunner::compact() {
  if (!any_dead_) return;
  any_dead_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
  unparked_ = static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.parked; }));
  // Stopped sleepers leave their place in the heap behind; drop them once they pile up.
  if (game_sleepers_.size() + real_sleepers_.size() > 2 * entries_.size() + 64) {
    game_sleepers_.clear();
    real_sleepers_.clear();
    for (Entry& e : entries_)
      if (e.parked && !e.dead && e.frame) {
        e.parked = false;
        ++unparked_;
        park(e);
      }
  }
}

size_t RoutineRunner::size() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineRunner::clear() {
  for (Entry& e : entries_) {
    if (e.frame && !e.running) e.frame.destroy();
    e.frame = {};
    e.dead = true;
  }
  any_dead_ = true;
  compact();
  game_sleepers_.clear();
  real_sleepers_.clear();
}

}  // namespace engine
