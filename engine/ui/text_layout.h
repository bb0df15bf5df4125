#pragma once
/// Lays a text out in a box: lines broken at '\n' and, with wrapping, at spaces (a word longer
/// than the line is broken between letters), each line aligned left, centred or right, the block
/// aligned top, middle or bottom. Positions are pixels with y up.

#include <string_view>
#include <vector>

#include "engine/ui/glyph_source.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct PlacedGlyph {
  Rect quad;
  Vec4 uv;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int lines = 0;
  /// Width of the widest line, in pixels.
  float width = 0;
  /// Pen position after the last glyph (where a caret goes).
  Vec2 end{0, 0};
};

TextLayout layout_text(std::string_view utf8, const Rect& box, int px, TextAlign align, bool wrap,
                       float line_spacing, GlyphSource& font);

}  // namespace engine
