#pragma once
/// The recipes behind the sprites: each one paints a shape from signed distances (circles,
/// rounded boxes, capsules, convex polygons, stars) in grey levels with alpha, anti-aliased
/// at the cell's resolution. Sprites are white-ish so an image's colour tints them.
///
/// Names: white, panel, rounded_button, battery, hand, lock, badge, torch, sound_on,
/// sound_off, music_on, music_off, pause, close, play, circle, ring, joystick_base,
/// joystick_knob, home, retry, next, back, coin, settings, check, star, eye, glow.

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct SpriteRecipe {
  std::string_view name;
  /// Nine-slice border in cell pixels (0 for icons).
  float border;
  /// Paints the pixel at `p` (cell coordinates -1..1, y up); `px` is the size of one pixel in
  /// those coordinates. Returns grey (rgb) and alpha, 0..1.
  Vec2 (*paint)(Vec2 p, float px);
};

/// Every recipe, in atlas order.
const std::vector<SpriteRecipe>& sprite_recipes();

}  // namespace engine
