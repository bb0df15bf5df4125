/*
 * Runs a state machine that plays one state's clip at a time on its object. Each advance enters
 * the default state if none is current, takes at most one transition, then moves the time, poses
 * the object and fires the events passed. The current state is kept by name and looked up again
 * when needed, and parameters set from outside decide which transitions hold.
 */
#include "engine/anim/animation_controller.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(AnimationController);

void AnimationController::set_bool(std::string_view name, bool value) {
  for (AnimParameter& p : parameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  log_warning("{}: the animation controller has no parameter '{}'; adding it", object().name(), name);
  parameters.push_back({std::string(name), value});
}

// An unknown parameter reads as false, so a condition that wants false holds for it.
bool AnimationController::get_bool(std::string_view name) const {
  for (const AnimParameter& p : parameters)
    if (p.name == name) return p.value;
  return false;
}

const AnimState* AnimationController::state_named(std::string_view name) const {
  for (const AnimState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool AnimationController::play(std::string_view state) {
  const AnimState* s = state_named(state);
  if (!s) {
    log_error("{}: the animation controller has no state '{}'", object().name(), state);
    return false;
  }
  enter(*s);
  return true;
}

void AnimationController::enter(const AnimState& state) {
  current_ = state.name;
  time_ = 0;
  fresh_ = true;
  if (const AnimationClip* c = state.clip.get()) c->apply(object(), 0);
}

// Compares unwrapped time, so a looping clip counts as done from the end of its first pass. A
// state without a clip is done at once.
bool AnimationController::clip_done() const {
  const AnimState* s = state_named(current_);
  const AnimationClip* c = s ? s->clip.get() : nullptr;
  return !c || time_ >= c->length;
}

void AnimationController::advance(float delta) {
  if (current_.empty()) {
    if (const AnimState* s = state_named(default_state)) enter(*s);
    if (current_.empty()) return;
  }
  // List order is priority: the first transition that holds wins. One that names an unknown state
  // is passed over and the search goes on.
  for (const AnimTransition& t : transitions) {
    if (t.to == current_ && t.from == "*") continue;  // "any state" does not re-enter itself
    if (t.from != "*" && t.from != current_) continue;
    if (t.at_end && !clip_done()) continue;
    const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(),
                                   [this](const AnimCondition& c) { return get_bool(c.parameter) == c.value; });
    if (!holds) continue;
    if (const AnimState* next = state_named(t.to)) {
      enter(*next);
      break;
    }
  }
  const AnimState* s = state_named(current_);
  const AnimationClip* c = s ? s->clip.get() : nullptr;
  if (!c) return;
  // fire_events leaves out the start of its window, so a newly entered state starts just below 0;
  // otherwise an event at time 0 would not fire.
  const float before = fresh_ ? -1e-6f : time_;
  fresh_ = false;
  time_ += delta * s->speed;
  c->apply(object(), c->local_time(time_));
  // Comes last, so event methods see the new pose, and a state change they make through `play` is
  // not overwritten by this call.
  c->fire_events(object(), before, time_);
}

void AnimationController::on_enable() {
  if (auto* sys = world().find_system<AnimationSystem>()) sys->add(*this);
}

void AnimationController::on_disable() {
  current_.clear();  // enabled again, it starts over in its default state
  if (auto* sys = World::has_current() ? World::current().find_system<AnimationSystem>() : nullptr) sys->remove(*this);
}

void AnimationController::describe(SchemaBuilder<AnimationController>& s) {
  s.field("default_state", &AnimationController::default_state)
      .field("states", &AnimationController::states)
      .field("transitions", &AnimationController::transitions)
      .field("parameters", &AnimationController::parameters)
      .property<std::string>(
          "state", [](const AnimationController& a) { return a.current_state(); }, {}, false)
      .method("set_bool", &AnimationController::set_parameter)
      .method("play", &AnimationController::play_state);
}

}  // namespace engine
