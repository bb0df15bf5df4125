#pragma once
// Where Morwick begins her round. When the level starts (the player already stands at the
// level's spawn point), she is put on the waypoint of her path from which her walk takes
// longest to come near the player, so no night opens with her at the player's back.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/nav/path_follower.h"

class RoundStart final : public engine::Component {
 public:
  /// Her path follower; the one on the same object when left empty.
  engine::Ref<engine::PathFollower> follower;
  /// Nearer than this to the player (across the floor) she counts as come near, metres.
  float clearance = 5;

  /// Picks the start waypoint and places her on it; runs before the follower starts.
  void on_start() override;

  /// The waypoint of a looping round from which she walks farthest before first coming within
  /// `clearance` of `player` (0 for a round without waypoints).
  static int best_start(const std::vector<engine::Vec3>& round, engine::Vec3 player, float clearance);

  static void describe(engine::SchemaBuilder<RoundStart>& s);
};
