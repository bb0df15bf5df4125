#pragma once
/// One finger on the screen (or the mouse standing in for one on desktop).

#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

/// Where a touch is in its life: it begins, moves or holds still, and ends (or is cancelled
/// by the system, e.g. when the app goes to the background).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
MORWICK_ENUM_NAMES(TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled")

struct Touch {
  /// Stable while the finger stays down.
  int id = 0;
  /// Screen pixels, origin at the bottom left, y up.
  Vec2 position{0, 0};
  /// Movement since the last frame, in pixels.
  Vec2 delta{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
