/*
 * Turns an anchor, a size and a margin into a rectangle. The size is settled first because the
 * right, centre and bottom positions subtract it from the screen.
 */
#include "engine/platform/screen_layout.h"

#include <algorithm>

namespace engine {

bool ScreenRect::contains(Vec2 point) const {
  return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
}

float adaptive_banner_height(float screen_height) {
  if (screen_height <= 400) return 32;
  if (screen_height <= 720) return 50;
  return 90;
}

// Example: width 320, height 0, BottomCenter and margin 10 on a 1280 by 720 screen give height 50,
// x (1280 - 320) / 2 = 480 and y 720 - 50 - 10 = 660.
ScreenRect place_panel(PanelSize size, ScreenAnchor anchor, float vertical_margin, Vec2 screen) {
  ScreenRect r;
  r.width = std::min(size.width > 0 ? size.width : screen.x, screen.x);
  r.height = std::min(size.height > 0 ? size.height : adaptive_banner_height(screen.y), screen.y);
  switch (anchor) {
    case ScreenAnchor::TopLeft:
    case ScreenAnchor::BottomLeft:
      r.x = 0;
      break;
    case ScreenAnchor::TopRight:
    case ScreenAnchor::BottomRight:
      r.x = screen.x - r.width;
      break;
    case ScreenAnchor::TopCenter:
    case ScreenAnchor::Center:
    case ScreenAnchor::BottomCenter:
      r.x = (screen.x - r.width) / 2;
      break;
  }
  switch (anchor) {
    case ScreenAnchor::TopLeft:
    case ScreenAnchor::TopCenter:
    case ScreenAnchor::TopRight:
      r.y = vertical_margin;
      break;
    case ScreenAnchor::BottomLeft:
    case ScreenAnchor::BottomCenter:
    case ScreenAnchor::BottomRight:
      r.y = screen.y - r.height - vertical_margin;
      break;
    case ScreenAnchor::Center:
      r.y = (screen.y - r.height) / 2;
      break;
  }
  // A negative or oversized margin cannot push the panel off the screen; it stops at the edge.
  r.y = std::clamp(r.y, 0.0f, std::max(0.0f, screen.y - r.height));
  return r;
}

}  // namespace engine
