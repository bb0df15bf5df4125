/*
 * Places the object on the waypoint of its path that gives the longest walk before coming near the
 * player. on_start() gathers the path and the player's position, best_start() scores each waypoint
 * by simulating one loop, and the result goes to both the follower and the transform.
 */
#include "game/enemy/round_start.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(RoundStart);

namespace {
// Along each leg of the round, nearness is looked at every this many metres.
constexpr float kSampleStep = 0.25f;

// Height is ignored, so a player on another floor directly above still counts as near.
float flat_distance(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void RoundStart::describe(engine::SchemaBuilder<RoundStart>& s) {
  s.field("follower", &RoundStart::follower).optional().field("clearance", &RoundStart::clearance);
}

// With waypoints at x = 0 and x = 10, the player at x = 10 and a clearance of 5, start 0 scores 5
// m (at exactly 5 m she is not yet near) and start 1 scores 0, so 0 is returned.
int RoundStart::best_start(const std::vector<engine::Vec3>& round, engine::Vec3 player, float clearance) {
  const int n = static_cast<int>(round.size());
  int best = 0;
  float best_walk = -1;
  for (int start = 0; start < n; ++start) {
    // Walk the loop once from `start`, until she first comes near.
    float walked = 0;
    bool near = flat_distance(round[static_cast<size_t>(start)], player) < clearance;
    for (int leg = 0; leg < n && !near; ++leg) {
      const engine::Vec3 a = round[static_cast<size_t>((start + leg) % n)];
      const engine::Vec3 b = round[static_cast<size_t>((start + leg + 1) % n)];
      const float length = flat_distance(a, b);
      // A leg of zero length takes no samples, which also avoids dividing by zero; a remainder
      // shorter than one step adds nothing to the score.
      for (float s = kSampleStep; s <= length && !near; s += kSampleStep) {
        near = flat_distance(a + (b - a) * (s / length), player) < clearance;
        if (!near) walked += kSampleStep;
      }
      if (!near) near = flat_distance(b, player) < clearance;
    }
    // Strictly greater, so ties keep the earliest waypoint; if no sample is near the player, all
    // starts score alike and 0 wins.
    if (walked > best_walk) {
      best_walk = walked;
      best = start;
    }
  }
  return best;
}

void RoundStart::on_start() {
  if (!follower) follower = object().get_component<engine::PathFollower>();
  engine::PathFollower* f = follower.get();
  const engine::Path* path = f ? f->path.get() : nullptr;
  const engine::Object* player = world().find_with_tag("Player");
  if (!path || !player || path->waypoint_count() == 0) return;
  const std::vector<engine::Vec3> round = path->waypoints();
  const int start = best_start(round, player->transform().position(), clearance);
  f->start_point = start;
  transform().set_position(round[static_cast<size_t>(start)]);
}
