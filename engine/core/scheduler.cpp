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
void kill(auto& e) {
  if (e.dead) return;
  e.dead = true;
  if (!e.running && e.frame) {
    e.frame.destroy();
    e.frame = {};
  }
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
  }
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
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.dead || e.running || !e.frame) continue;
    bool due = false;
    try {
      due = ready(e, clock);
    } catch (...) {
      report_routine_failure(e.owner, std::current_exception());
      kill(entries_[i]);
      continue;
    }
    if (due) resume(i, clock);
  }
  --depth_;
  if (depth_ == 0) compact();
}

void RoutineRunner::stop_all(const Component& owner) {
  const Handle h = owner.handle();
  for (Entry& e : entries_)
    if (e.owner == h) kill(e);
  if (depth_ == 0) compact();
}

void RoutineRunner::stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) kill(e);
  if (depth_ == 0) compact();
}

void RoutineRunner::end_orphans() {
  for (Entry& e : entries_) {
    if (e.dead) continue;
    auto* c = static_cast<Component*>(handles::resolve(e.owner));
    if (!c || !c->object().active_in_hierarchy()) kill(e);
  }
  if (depth_ == 0) compact();
}

void RoutineRunner::compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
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
  compact();
}

}  // namespace engine
