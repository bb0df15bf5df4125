/*
 * Turns UTF-8 text into positioned glyph quads. The decoding loop gathers characters into a
 * paragraph until a newline, break_paragraph splits that into measured lines, and a last pass
 * walks a pen along each line from the top of the block down. Measuring and placing add up the
 * same advances and kerning, so the widths used for breaking and aligning match where the glyphs
 * land.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/utf8.h"

namespace engine {

namespace {

struct Line {
  std::u32string chars;
  float width = 0;
};

float measure(const std::u32string& s, int px, GlyphSource& font) {
  float w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    w += font.glyph(s[i], px).advance;
    if (i + 1 < s.size()) w += font.kerning(s[i], s[i + 1], px);
  }
  return w;
}

/// Greedy breaking of one paragraph at spaces, and inside words that alone are too long.
void break_paragraph(const std::u32string& para, float max_width, bool wrap, int px, GlyphSource& font,
                     std::vector<Line>& out) {
  if (!wrap || max_width <= 0) {
    out.push_back({para, measure(para, px, font)});
    return;
  }
  const auto strip = [](std::u32string s) {
    // For a string of nothing but spaces the search gives npos; the minimum turns that into the
    // full length, so the result is empty.
    s.erase(0, std::min(s.find_first_not_of(U' '), s.size()));
    return s;
  };
  std::u32string line;
  size_t i = 0;
  while (i < para.size()) {
    // The next word with the spaces in front of it.
    size_t j = i;
    while (j < para.size() && para[j] == U' ') ++j;
    while (j < para.size() && para[j] != U' ') ++j;
    const std::u32string token = para.substr(i, j - i);
    i = j;
    // Spaces that would start a line are dropped, while those between words travel with the word
    // behind them: "a  b" splits into "a" and "  b".
    std::u32string candidate = line.empty() ? strip(token) : line + token;
    if (measure(candidate, px, font) <= max_width) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) {
      out.push_back({line, measure(line, px, font)});
      line = strip(token);
      if (measure(line, px, font) <= max_width) continue;
    } else {
      line = std::move(candidate);
    }
    // One word wider than the line: break it between letters.
    const std::u32string word = std::move(line);
    line.clear();
    for (char32_t ch : word) {
      // A line takes at least one letter even when that letter alone is too wide; without the
      // check an empty line would come before it.
      if (!line.empty() && measure(line + ch, px, font) > max_width) {
        out.push_back({line, measure(line, px, font)});
        line.clear();
      }
      line += ch;
    }
  }
  // Runs for an empty paragraph too, so a blank line keeps its height and the line count is at
  // least one when the block height is computed.
  out.push_back({line, measure(line, px, font)});
}

}  // namespace

TextLayout layout_text(std::string_view utf8, const Rect& box, int px, TextAlign align, bool wrap, float line_spacing,
                       GlyphSource& font) {
  TextLayout result;
  if (px <= 0) return result;
  std::vector<Line> lines;
  std::u32string para;
  for (size_t i = 0; i <= utf8.size();) {
    if (i == utf8.size()) {
      break_paragraph(para, box.width, wrap, px, font, lines);
      break;
    }
    const char32_t cp = utf8_next(utf8, i);
    if (cp == U'\n') {
      break_paragraph(para, box.width, wrap, px, font, lines);
      para.clear();
    } else if (cp != U'\r') {
      para += cp == U'\t' ? U' ' : cp;
    }
  }
  const float step = font.line_height(px) * line_spacing;
  const float ascent = font.ascent(px), descent = font.descent(px);
  // Three lines with a step of 20, ascent 15 and descent 5 make a block of 2 * 20 + 15 + 5 = 60.
  const float block = step * static_cast<float>(lines.size() - 1) + ascent + descent;
  // The enum is read as rows of three: value 5 gives column 2 and row 1, so right and middle.
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float top;  // y of the first line's top
  if (row == 0) {
    top = box.y + box.height;
  } else if (row == 1) {
    top = box.y + (box.height + block) * 0.5f;
  } else {
    top = box.y + block;
  }
  result.lines = static_cast<int>(lines.size());
  float baseline = top - ascent;
  for (const Line& line : lines) {
    float x = box.x;
    if (col == 1) x = box.x + (box.width - line.width) * 0.5f;
    if (col == 2) x = box.x + box.width - line.width;
    result.width = std::max(result.width, line.width);
    for (size_t i = 0; i < line.chars.size(); ++i) {
      const GlyphInfo g = font.glyph(line.chars[i], px);
      if (g.size.x > 0 && g.size.y > 0)
        result.glyphs.push_back({{x + g.offset.x, baseline + g.offset.y, g.size.x, g.size.y}, g.uv});
      x += g.advance;
      if (i + 1 < line.chars.size()) x += font.kerning(line.chars[i], line.chars[i + 1], px);
    }
    // Overwritten for each line, so the end of the last one remains.
    result.end = {x, baseline};
    baseline -= step;
  }
  return result;
}

}  // namespace engine
