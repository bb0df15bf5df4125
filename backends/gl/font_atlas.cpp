/*
 * Turns letters into rectangles of one shared one-channel image. `load` reads the whole font file
 * and hands it to stb_truetype; `glyph` then draws a letter when it is first asked for at a size,
 * packing letters left to right in rows, and answers repeated requests from a map. The pen
 * position and row height carry the packing from one call to the next.
 */
#include "backends/gl/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

struct FontAtlas::Impl {
  // `info` keeps pointers into this buffer, so it must not be resized or freed while the font is
  // in use.
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  // In the font's own units; `scale` turns them into pixels.
  int ascent = 0, descent = 0, gap = 0;
};

FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot read the font file '" + file + "'";
    return nullptr;
  }
  std::unique_ptr<FontAtlas> font(new FontAtlas());
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  const std::streamsize length = in.tellg();
  // `tellg` gives -1 on failure, which must not become a huge unsigned size.
  impl.file.resize(static_cast<size_t>(std::max<std::streamsize>(length, 0)));
  in.seekg(0);
  if (length <= 0 || !in.read(reinterpret_cast<char*>(impl.file.data()), length)) {
    error = "cannot read the font file '" + file + "'";
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(impl.file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl.info, impl.file.data(), offset)) {
    error = "'" + file + "' is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl.info, &impl.ascent, &impl.descent, &impl.gap);
  font->pixels_.assign(static_cast<size_t>(kSize) * kSize, 0);
  return font;
}

float FontAtlas::scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px)); }
float FontAtlas::ascent(int px) const { return static_cast<float>(impl_->ascent) * scale(px); }
// stb's descent is negative below the baseline, so it is negated to give a positive depth.
float FontAtlas::descent(int px) const { return static_cast<float>(-impl_->descent) * scale(px); }
float FontAtlas::line_height(int px) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->gap) * scale(px);
}

float FontAtlas::kerning(char32_t left, char32_t right, int px) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         scale(px);
}

GlyphInfo FontAtlas::glyph(char32_t cp, int px) {
  px = std::clamp(px, 1, 256);
  // The size is at most 256 and fits the low 16 bits: letter 65 at 16 px gives 65 * 65536 + 16 =
  // 4259856.
  const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  stbtt_fontinfo& info = impl_->info;
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  if (index == 0 && cp != U' ') index = stbtt_FindGlyphIndex(&info, 0xFFFD);  // a stand-in for missing letters
  const float s = scale(px);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, s, s, &x0, &y0, &x1, &y1);
  GlyphInfo g;
  g.advance = static_cast<float>(advance) * s;
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // Too little width is left, so a new row starts under the tallest letter of this one: with
    // `pen_x_` at 1000, a letter 30 wide needs 1031 and wraps.
    if (pen_x_ + w + 1 >= kSize) {
      pen_x_ = 1;
      pen_y_ += row_height_ + 1;
      row_height_ = 0;
    }
    if (pen_y_ + h + 1 >= kSize) {
      // Full: start over. Glyphs handed out before stay valid until the atlas is drawn again.
      std::fill(pixels_.begin(), pixels_.end(), 0);
      glyphs_.clear();
      pen_x_ = pen_y_ = 1;
      row_height_ = 0;
    }
    stbtt_MakeGlyphBitmap(&info, &pixels_[static_cast<size_t>(pen_y_) * kSize + static_cast<size_t>(pen_x_)], w, h, kSize, s, s,
                          index);
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.offset = {static_cast<float>(x0), static_cast<float>(-y1)};  // stb's y grows downward
    const float k = 1.0f / kSize;
    // Rows are uploaded from the top, so the glyph's bottom edge is its larger row.
    g.uv = {static_cast<float>(pen_x_) * k, static_cast<float>(pen_y_ + h) * k, static_cast<float>(pen_x_ + w) * k,
            static_cast<float>(pen_y_) * k};
    pen_x_ += w + 1;
    row_height_ = std::max(row_height_, h);
    ++version_;
  }
  // Letters with no pixels, such as a space, are kept too, with only their advance filled in.
  glyphs_[key] = g;
  return g;
}

}  // namespace engine
