#pragma once
/// Lamps that stop at walls: whether a lamp can reach a surface past the large boxes of the
/// scene (walls, floors, doors, big furniture), decided once for each lamp and surface that stay
/// where they are and kept until one of those boxes moves. A light that is blocked is dropped
/// from the surface's lights, so the hall is not lit by the lamps of the rooms beside it and
/// its pixels do not pay for them. There are no shadows within a surface: a surface that a lamp
/// reaches at any point is lit by it everywhere, as before.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/light_reach.h"
#include "engine/render/render_frame.h"

namespace engine {

/// True when every point sampled over `target` (about every half metre on each axis, the centre
/// alone across a thin side) is hidden from `light` by one of `walls`. `self`, when given, is the
/// box of the surface `target` belongs to: it never hides its own points, nor does a wall a point
/// lies in, or one about the light itself (a lamp's shade). Only point lights are tested (false for any other).
bool light_blocked(const LightItem& light, const WorldBox& target, const WorldBox* self, const std::vector<WorldBox>& walls);

/// The frame's walls and the answers of `light_blocked`, kept from frame to frame.
class LightOcclusion {
 public:
  /// Takes the walls from `frame`: the opaque boxes at least 0.8 m across on two axes that have
  /// not moved since the last frame (a door swinging stops no light until it comes to rest).
  /// The kept answers are dropped when the walls change.
  void begin_frame(const RenderFrame& frame);
  /// Forgets what stood still: the next frame (a new scene's first) takes every box as still.
  void reset();
  /// True when the frame's light `light` cannot reach `target`, a part of the surface `self`.
  /// A light that moved since the last frame (the torch in the player's hand) is never blocked.
  bool blocked(size_t light, const WorldBox& target, const WorldBox& self);

  /// The walls taken for this frame.
  const std::vector<WorldBox>& walls() const { return walls_; }
  /// How many answers are kept (each was worked out once).
  size_t kept() const { return answers_.size(); }

 private:
  std::vector<WorldBox> walls_;
  std::unordered_set<uint64_t> boxes_seen_, boxes_now_;
  std::unordered_set<uint64_t> lights_seen_, lights_now_;
  std::vector<LightItem> lights_;
  std::vector<uint64_t> light_keys_;
  std::vector<bool> light_still_;
  uint64_t walls_key_ = 0;
  bool first_ = true;
  std::unordered_map<uint64_t, bool> answers_;
};

}  // namespace engine
