#pragma once
/// A state machine of clips: named states, each naming a clip (and a speed), bool parameters
/// set by game code, and transitions between states when their conditions hold (or, with
/// `at_end`, once the state's clip has played through). It starts in `default_state` when
/// enabled; disabled, it stops posing its object. A dialogue box slides in and out this way:
///
///   { "type": "AnimationController", "default_state": "Closed",
///     "parameters": [ { "name": "IsOpen" } ],
///     "states": [ { "name": "Closed", "clip": "BoxClose" }, { "name": "Open", "clip": "BoxOpen" } ],
///     "transitions": [
///       { "from": "Closed", "to": "Open", "conditions": [ { "parameter": "IsOpen", "value": true } ] },
///       { "from": "Open", "to": "Closed", "conditions": [ { "parameter": "IsOpen", "value": false } ] } ] }
///
/// A transition whose "from" is "*" leaves any state. The first transition that applies is taken,
/// at most one a frame; entering a state starts its clip from the beginning.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/data/schema.h"

namespace engine {

struct AnimState {
  static constexpr std::string_view kTypeName = "AnimState";
  std::string name;
  AssetRef<AnimationClip> clip;
  float speed = 1;
  static void describe(SchemaBuilder<AnimState>& s) {
    s.field("name", &AnimState::name).field("clip", &AnimState::clip).field("speed", &AnimState::speed);
  }
};

struct AnimCondition {
  static constexpr std::string_view kTypeName = "AnimCondition";
  std::string parameter;
  bool value = true;
  static void describe(SchemaBuilder<AnimCondition>& s) {
    s.field("parameter", &AnimCondition::parameter).field("value", &AnimCondition::value);
  }
};

struct AnimTransition {
  static constexpr std::string_view kTypeName = "AnimTransition";
  std::string from;
  std::string to;
  std::vector<AnimCondition> conditions;
  /// Only once the state's clip has played to its end.
  bool at_end = false;
  static void describe(SchemaBuilder<AnimTransition>& s) {
    s.field("from", &AnimTransition::from)
        .field("to", &AnimTransition::to)
        .field("conditions", &AnimTransition::conditions)
        .field("at_end", &AnimTransition::at_end);
  }
};

struct AnimParameter {
  static constexpr std::string_view kTypeName = "AnimParameter";
  std::string name;
  bool value = false;
  static void describe(SchemaBuilder<AnimParameter>& s) {
    s.field("name", &AnimParameter::name).field("value", &AnimParameter::value);
  }
};

class AnimationController final : public Component {
 public:
  std::string default_state;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::vector<AnimParameter> parameters;

  /// Sets a bool parameter (an unknown name is logged once and then kept).
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  /// `set_bool` for bindings and events (arguments ["IsOpen", true]).
  void set_parameter(std::string name, bool value) { set_bool(name, value); }
  /// Enters a state at once (false, logged, when there is no such state).
  bool play(std::string_view state);
  bool play_state(std::string name) { return play(std::string_view(name)); }
  /// The state it is in ("" before it starts).
  const std::string& current_state() const { return current_; }
  /// Seconds spent in the current state (its speed applied).
  float state_time() const { return time_; }

  /// Takes a transition if one applies, advances the state's clip by `delta` seconds of game
  /// time and poses the object (the animation step).
  void advance(float delta);

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<AnimationController>& s);

 private:
  const AnimState* state_named(std::string_view name) const;
  void enter(const AnimState& state);
  bool clip_done() const;
  std::string current_;
  float time_ = 0;
  bool fresh_ = false;
};

}  // namespace engine
