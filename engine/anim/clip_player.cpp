/*
 * Keeps one running clip and its clock, and poses the object from them. Both forms of play go
 * through start, which rewinds the clock and shows the first pose; the animation system then calls
 * advance, which moves the clock, poses and fires events until the clip is finished.
 */
#include "engine/anim/clip_player.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(ClipPlayer);

// A null clip changes nothing, so whatever was running goes on. Otherwise the first pose is
// applied here, without waiting for the next animation step.
bool ClipPlayer::start(const AnimationClip* c) {
  if (!c) return false;
  current_ = c->name;
  time_ = 0;
  playing_ = true;
  fresh_ = true;
  c->apply(object(), 0);
  return true;
}

bool ClipPlayer::play() { return start(clip.get()); }

bool ClipPlayer::play(std::string_view name) {
  const AnimationClip* c = AnimationClip::find_asset(name);
  if (!c) {
    log_error("{}: there is no animation clip '{}' to play", object().name(), name);
    return false;
  }
  return start(c);
}

void ClipPlayer::stop() { playing_ = false; }

bool ClipPlayer::is_playing() const {
  const AnimationClip* c = current_.get();
  return playing_ && c && !c->finished(time_);
}

bool ClipPlayer::is_playing(std::string_view name) const { return is_playing() && current_.name == name; }

float ClipPlayer::speed(std::string_view clip_name) const {
  for (const ClipSpeed& s : speeds)
    if (s.clip == clip_name) return s.speed;
  return 1;
}

// Edits the first entry with this name, the same one speed() reads, and adds an entry only when
// there is none.
void ClipPlayer::set_speed(std::string_view clip_name, float speed) {
  for (ClipSpeed& s : speeds)
    if (s.clip == clip_name) {
      s.speed = speed;
      return;
    }
  speeds.push_back({std::string(clip_name), speed});
}

void ClipPlayer::advance(float delta) {
  const AnimationClip* c = current_.get();
  if (!playing_ || !c) return;
  if (c->finished(time_)) {
    playing_ = false;
    return;
  }
  // Events are fired for the stretch from before to time_. Starting a hair below zero on the first
  // step brings in events at time 0: with a delta of 0.016 at speed 1 the stretch is -0.000001 to
  // 0.016, and the next begins at 0.016.
  const float before = fresh_ ? -1e-6f : time_;
  fresh_ = false;
  time_ += delta * speed(c->name);
  // A negative speed runs the clip back to its start and holds it there.
  if (time_ < 0) time_ = 0;
  c->apply(object(), c->local_time(time_));
  c->fire_events(object(), before, time_);
  if (c->finished(time_)) playing_ = false;
}

void ClipPlayer::on_enable() {
  if (auto* s = world().find_system<AnimationSystem>()) s->add(*this);
  // Disabling leaves playing_ and time_ alone, so a clip cut off midway carries on from there; one
  // that was stopped or had finished starts over.
  if (play_on_start && !playing_) play();
}

void ClipPlayer::on_disable() {
  if (auto* s = World::has_current() ? World::current().find_system<AnimationSystem>() : nullptr) s->remove(*this);
}

void ClipPlayer::describe(SchemaBuilder<ClipPlayer>& s) {
  s.field("clip", &ClipPlayer::clip)
      .field("clips", &ClipPlayer::clips)
      .field("play_on_start", &ClipPlayer::play_on_start)
      .field("speeds", &ClipPlayer::speeds)
      .property<bool>(
          "playing", [](const ClipPlayer& p) { return p.is_playing(); }, {}, false)
      .method("play", static_cast<bool (ClipPlayer::*)()>(&ClipPlayer::play))
      .method("play_clip", &ClipPlayer::play_clip)
      .method("stop", &ClipPlayer::stop);
}

}  // namespace engine
