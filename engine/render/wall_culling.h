#pragma once
/// Draws hidden behind walls: the large boxes in view (walls, floors, ceilings, shut doors) are
/// drawn from the camera into a coarse depth picture, and a draw whose box lies behind that
/// picture everywhere it would appear is not drawn at all. So a room that no doorway in view
/// opens onto costs nothing, while one seen through a doorway is drawn. Conservative: a cell of
/// the picture takes a wall's depth only where the wall covers the whole cell, so a draw seen
/// through any gap, however thin, is kept.

#include <array>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

/// True when `draw` can hide others: an opaque box at least 0.8 m across on two of its axes.
bool hides_others(const DrawItem& draw);

/// The coarse depth picture of one camera's walls.
class WallCulling {
 public:
  /// Cells across and down the view (16 × 16 pixels each at 1280 × 720).
  static constexpr int kWidth = 80, kHeight = 45;

  /// Starts a picture seen through `view_projection`, with nothing in it yet.
  void begin(const Mat4& view_projection);
  /// Draws the faces of `draw`'s box turned toward `eye` into the picture.
  void add_wall(const DrawItem& draw, Vec3 eye);
  /// True when every point of `draw`'s mesh, where it would appear in the view, lies behind a
  /// wall added. A draw reaching behind the camera, or wholly off the view, is never hidden.
  bool hidden(const DrawItem& draw) const;

  /// Leaves out of `visible` (indices into `draws`) those that the walls among them hide.
  static void cull(const std::vector<DrawItem>& draws, const Mat4& view_projection, Vec3 eye, std::vector<uint32_t>& visible);

 private:
  /// Draws one convex polygon given in clip space, clipped to the near plane first.
  void add_polygon(const std::array<Vec4, 4>& corners);

  Mat4 view_projection_{1.0f};
  /// Per cell, the depth (-1 near .. 1 far, as the view's) of the nearest wall covering it whole.
  std::array<float, kWidth * kHeight> depth_{};
  std::vector<uint8_t> inside_;
};

}  // namespace engine
