#pragma once
/// Where platform panels sit on the screen: an anchor, a size in screen units and a vertical
/// margin, turned into a rectangle for the current screen size. Screen units are pixels of the
/// window (top-left origin, y down); a desktop has a density of one.

#include "engine/core/math.h"

namespace engine {

/// A relative screen position.
enum class ScreenAnchor { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

/// A rectangle in screen units, top-left origin, y down.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  /// True when `point` lies inside (edges included).
  bool contains(Vec2 point) const;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// A panel's size in screen units. A width of 0 spans the whole screen width; a height of 0 is
/// the banner height chosen for the screen (see `adaptive_banner_height`).
struct PanelSize {
  float width = 0;
  float height = 0;
  friend bool operator==(const PanelSize&, const PanelSize&) = default;
};

/// Banner height for a screen of this height: 32 up to 400, 50 up to 720, else 90.
float adaptive_banner_height(float screen_height);

/// The rectangle of a panel of `size` at `anchor`, `vertical_margin` units away from the top or
/// bottom edge it is anchored to, on a screen of `screen` units. Panels larger than the screen
/// are shrunk to it.
ScreenRect place_panel(PanelSize size, ScreenAnchor anchor, float vertical_margin, Vec2 screen);

}  // namespace engine
