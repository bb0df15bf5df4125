#pragma once
/// The UI's font: a TrueType file (DejaVu Sans) read with stb_truetype, its glyphs drawn on
/// demand into a 1024 × 1024 one-channel atlas at the pixel sizes asked for. When the atlas is
/// full it starts over (glyphs are drawn again as they are asked for).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/glyph_source.h"

namespace engine {

class FontAtlas final : public GlyphSource {
 public:
  static constexpr int kSize = 1024;
  /// Reads the font file; nullptr (with `error` set) when it cannot be used.
  static std::unique_ptr<FontAtlas> load(const std::string& file, std::string& error);
  ~FontAtlas() override;

  float ascent(int px) const override;
  float descent(int px) const override;
  float line_height(int px) const override;
  GlyphInfo glyph(char32_t cp, int px) override;
  float kerning(char32_t left, char32_t right, int px) const override;

  /// The atlas pixels, rows from the top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Grows whenever the atlas changes (the renderer uploads it again).
  uint64_t version() const { return version_; }

 private:
  FontAtlas() = default;
  float scale(int px) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<uint8_t> pixels_;
  std::map<uint64_t, GlyphInfo> glyphs_;
  int pen_x_ = 1, pen_y_ = 1, row_height_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
