#pragma once
/// Where the UI gets its letters: metrics and a place in a glyph atlas for each code point at a
/// pixel size. The renderer's font (DejaVu Sans through stb_truetype, in backends/gl)
/// implements it; the engine only lays the glyphs out.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct GlyphInfo {
  /// Pen advance in pixels.
  float advance = 0;
  /// From the pen on the baseline to the bottom-left corner of the glyph's bitmap (y up).
  Vec2 offset{0, 0};
  /// Bitmap size in pixels (0 for blanks).
  Vec2 size{0, 0};
  /// u0, v0, u1, v1 in the glyph atlas: v0 samples the glyph's bottom edge, v1 its top.
  Vec4 uv{0, 0, 0, 0};
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  /// Height above the baseline, in pixels, at `px` pixels per em.
  virtual float ascent(int px) const = 0;
  /// Depth below the baseline (positive), in pixels.
  virtual float descent(int px) const = 0;
  /// Distance between two baselines, in pixels.
  virtual float line_height(int px) const = 0;
  /// The glyph of `cp` (a stand-in for a missing one); may draw it into the atlas.
  virtual GlyphInfo glyph(char32_t cp, int px) = 0;
  virtual float kerning(char32_t /*left*/, char32_t /*right*/, int /*px*/) const { return 0; }
};

}  // namespace engine
