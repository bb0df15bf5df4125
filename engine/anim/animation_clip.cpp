/*
 * Turns JSON clips into a library shared by the whole program, poses objects from them and calls
 * their event methods. The "clips" scene section runs parse and then define on each entry, and
 * find_asset hands out pointers that survive a redefinition. Playback uses two clocks: apply takes
 * the time inside the clip, as local_time returns it, while fire_events takes unwrapped playing
 * time so that it can tell one pass of a repeating clip from the next.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/scene_reader.h"

namespace engine {

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>>& animation_library() {
  static std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips;
  return clips;
}

// A bad key is reported and left out, and the rest are still read. Order is checked against the
// last key kept: times 0, 1, 0.5, 2 give 0, 1, 2.
std::vector<Key3> parse_keys(const nlohmann::json& j, ReadContext& ctx) {
  std::vector<Key3> keys;
  if (!j.is_array()) {
    ctx.error("expected an array of keys [time, x, y, z]");
    return keys;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope at(ctx, i);
    const auto& k = j[i];
    if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), [](const auto& v) { return v.is_number(); })) {
      ctx.error("expected a key [time, x, y, z] of four numbers, found " + k.dump());
      continue;
    }
    Key3 key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
    // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sample at t = 1 starts
    // from the second key at 1.
    if (!keys.empty() && key.time < keys.back().time) {
      ctx.error("keys must be in time order: " + std::to_string(key.time) + " comes after " +
                std::to_string(keys.back().time));
      continue;
    }
    keys.push_back(key);
  }
  return keys;
}

/// The two keys around `t` and the blend between them.
template <class Fn>
void sample(const std::vector<Key3>& keys, float t, Fn&& use) {
  // Without keys `use` is not called, so that part of the transform keeps its value.
  if (keys.empty()) return;
  // Outside the keys the end values hold. These two returns also leave t strictly between the
  // first and last key, so upper_bound gives neither begin nor end and `it - 1` exists.
  if (t <= keys.front().time) return use(keys.front().value, keys.front().value, 0.0f, 0);
  if (t >= keys.back().time) return use(keys.back().value, keys.back().value, 0.0f, keys.size() - 1);
  const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key3& k) { return v < k.time; });
  const Key3& b = *it;
  const Key3& a = *(it - 1);
  const float span = b.time - a.time;
  use(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f, static_cast<size_t>(it - keys.begin()));
}

const bool registered = [] {
  register_scene_section("clips", [](World&, Scene&, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_object()) {
      ctx.error("expected an object of clips by name");
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      PathScope at(ctx, it.key());
      AnimationClip::define(AnimationClip::parse(it.key(), it.value(), ctx));
    }
  });
  return true;
}();

}  // namespace

const AnimationClip* AnimationClip::find_asset(std::string_view name) {
  auto it = animation_library().find(name);
  return it == animation_library().end() ? nullptr : it->second.get();
}

void AnimationClip::define(AnimationClip clip) {
  auto& slot = animation_library()[clip.name];
  if (slot) {
    *slot = std::move(clip);  // keep the address: players may hold it
  } else {
    slot = std::make_unique<AnimationClip>(std::move(clip));
  }
}

AnimationClip AnimationClip::parse(const std::string& name, const nlohmann::json& j, ReadContext& ctx) {
  AnimationClip clip;
  clip.name = name;
  if (!j.is_object()) {
    ctx.error("expected a clip object with \"tracks\"");
    return clip;
  }
  float last = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    PathScope at(ctx, it.key());
    const std::string& key = it.key();
    const auto& v = it.value();
    if (key == "length") {
      if (v.is_number() && v.get<float>() >= 0) {
        clip.length = v.get<float>();
      } else {
        ctx.error("expected a length in seconds, 0 or more");
      }
    } else if (key == "wrap") {
      value_type_of<WrapMode>().from_json(&clip.wrap, v, ctx);
    } else if (key == "tracks") {
      if (!v.is_array()) {
        ctx.error("expected an array of tracks");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        PathScope t(ctx, i);
        const auto& tj = v[i];
        if (!tj.is_object()) {
          ctx.error("expected a track object");
          continue;
        }
        ClipTrack track;
        for (auto f = tj.begin(); f != tj.end(); ++f) {
          PathScope tf(ctx, f.key());
          if (f.key() == "path") {
            if (f.value().is_string()) {
              track.path = f.value().get<std::string>();
            } else {
              ctx.error("expected a path of child names");
            }
          } else if (f.key() == "position") {
            track.position = parse_keys(f.value(), ctx);
          } else if (f.key() == "rotation") {
            track.rotation = parse_keys(f.value(), ctx);
          } else if (f.key() == "scale") {
            track.scale = parse_keys(f.value(), ctx);
          } else {
            ctx.error("unknown track field '" + f.key() + "' (known: path, position, rotation, scale)");
          }
        }
        for (const auto* keys : {&track.position, &track.rotation, &track.scale})
          if (!keys->empty()) last = std::max(last, keys->back().time);
        clip.tracks.push_back(std::move(track));
      }
    } else if (key == "events") {
      if (!v.is_array()) {
        ctx.error("expected an array of events");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        PathScope e(ctx, i);
        const auto& ej = v[i];
        if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() || !ej.contains("method") ||
            !ej["method"].is_string()) {
          ctx.error("expected an event { \"time\": seconds, \"method\": name, \"arg\": value }");
          continue;
        }
        clip.events.push_back({ej["time"].get<float>(), ej["method"].get<std::string>(), ej.value("arg", nlohmann::json())});
      }
    } else {
      ctx.error("unknown clip field '" + key + "' (known: length, wrap, tracks, events)");
    }
  }
  // A length in the file wins over the keys. Without one, tracks ending at 0.5 and 1.25 give 1.25;
  // event times do not count.
  if (!j.contains("length")) clip.length = last;
  std::sort(clip.events.begin(), clip.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

// With length 2, a playing time of 5 gives 2 for Once, 1 for Loop (5 mod 2) and 1 for PingPong (5
// mod 4). PingPong at 3 is on its way back and gives 4 - 3 = 1. Loop at exactly 2 is already back
// at 0.
float AnimationClip::local_time(float t) const {
  // Besides giving such a clip a single pose, this keeps zero out of the fmod divisors.
  if (length <= 0) return 0;
  switch (wrap) {
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return std::clamp(t, 0.0f, length);
    case WrapMode::Loop:
      return std::fmod(std::max(t, 0.0f), length);
    case WrapMode::PingPong: {
      const float p = std::fmod(std::max(t, 0.0f), 2 * length);
      return p <= length ? p : 2 * length - p;
    }
  }
  return t;
}

void AnimationClip::apply(Object& root, float t) const {
  for (const ClipTrack& track : tracks) {
    Object* target = track.path.empty() ? &root : root.find_child(track.path);
    // A track whose object is not found is skipped without a message; the other tracks still
    // apply.
    if (!target) continue;
    Transform& tf = target->transform();
    sample(track.position, t, [&](Vec3 a, Vec3 b, float k, size_t) { tf.set_local_position(glm::mix(a, b, k)); });
    // Angles become quaternions before blending, and slerp takes the short way round: keys of 0
    // and 270 degrees about one axis turn 90 degrees backwards. A longer turn needs keys in
    // between.
    sample(track.rotation, t, [&](Vec3 a, Vec3 b, float k, size_t) {
      tf.set_local_rotation(glm::slerp(quat_from_euler(a), quat_from_euler(b), k));
    });
    sample(track.scale, t, [&](Vec3 a, Vec3 b, float k, size_t) { tf.set_local_scale(glm::mix(a, b, k)); });
  }
}

// Leaving `from` out and taking `to` in lets back-to-back windows share a boundary without firing
// its event twice. A long step can fire one event several times: a Loop of length 1 with an event
// at 0.25 and the window (0.9, 2.3] matches at 1.25 and 2.25.
void AnimationClip::fire_events(Object& root, float from, float to) const {
  if (events.empty() || to <= from) return;
  std::vector<const ClipEvent*> due;
  const auto collect = [&](float offset, bool backwards) {
    for (const ClipEvent& e : events) {
      // On the way back an event is met at its distance from the end: length 1 and time 0.25 give
      // 1 + 0.75 = 1.75.
      const float at = backwards ? offset + (length - e.time) : offset + e.time;
      if (at > from && at <= to) due.push_back(&e);
    }
  };
  if (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) {
    const float period = wrap == WrapMode::Loop ? length : 2 * length;
    // A zero period would never move `start` forward.
    if (period <= 0) return;
    for (float start = std::floor(std::max(from, 0.0f) / period) * period; start <= to; start += period) {
      collect(start, false);
      if (wrap == WrapMode::PingPong) collect(start + length, true);
    }
  } else {
    collect(0, false);
  }
  for (const ClipEvent* e : due) {
    bool handled = false;
    // Each live component whose schema has the method is called, not just the first. Only `root`
    // is searched, not the children that tracks move.
    for (size_t i = 0; i < root.component_count(); ++i) {
      Component& c = root.component(i);
      if (c.is_live() && c.type().schema && c.type().schema->find_method(e->method)) {
        call_method(c, e->method, e->arg);
        handled = true;
      }
    }
    if (!handled) log_error("clip '{}': no component of '{}' has a method '{}' for its event", name, root.name(), e->method);
  }
}

}  // namespace engine
