#pragma once
/// Keyframed clips: local positions, rotations (Euler degrees in files, interpolated as
/// rotations) and scales of an object and its children over time, with events that call a
/// method by name on the animated object at a moment of the clip. Clips are authored in a
/// scene file's "clips" section and found by name from then on:
///
///   "clips": {
///     "DoorOpen": { "wrap": "Once", "length": 1.0,
///                   "tracks": [ { "path": "Hinge", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] } ],
///                   "events": [ { "time": 1.0, "method": "Creak", "arg": 1 } ] } }
///
/// Each key is [time, x, y, z]. A track's "path" names a descendant ("Hinge", "Arm/Hand"); ""
/// or no path is the animated object itself. "length" defaults to the last key's time.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/data/read_context.h"
#include "engine/data/schema.h"

namespace engine {

class Object;

/// What happens at the end of a clip: stop on the last pose (Once), hold it and keep
/// "playing" (ClampForever), start again (Loop) or run back and forth (PingPong).
enum class WrapMode { Once, Loop, PingPong, ClampForever };
MORWICK_ENUM_NAMES(WrapMode, "Once", "Loop", "PingPong", "ClampForever")

struct Key3 {
  float time = 0;
  Vec3 value{0, 0, 0};
};

struct ClipTrack {
  std::string path;
  std::vector<Key3> position, rotation, scale;
};

struct ClipEvent {
  float time = 0;
  std::string method;
  nlohmann::json arg;
};

class AnimationClip {
 public:
  static constexpr std::string_view kAssetKind = "AnimationClip";
  /// A clip defined by a loaded (or checked) scene, or nullptr.
  static const AnimationClip* find_asset(std::string_view name);
  /// Adds a clip to the library, replacing one of the same name.
  static void define(AnimationClip clip);
  /// Reads one clip from its JSON; problems go to `ctx` (the clip is still made from what is
  /// usable).
  static AnimationClip parse(const std::string& name, const nlohmann::json& j, ReadContext& ctx);

  std::string name;
  float length = 0;
  WrapMode wrap = WrapMode::Once;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;

  /// The time inside the clip for a playing time `t` (wrapping, bouncing or clamping).
  float local_time(float t) const;
  /// True once a clip that ends (Once) has played to its end.
  bool finished(float t) const { return wrap == WrapMode::Once && t >= length; }
  /// Poses `root` and its descendants as at clip time `t` (already wrapped).
  void apply(Object& root, float t) const;
  /// Calls the events whose time lies in (from, to] of playing time, on `root`'s components.
  void fire_events(Object& root, float from, float to) const;
};

}  // namespace engine
