#pragma once
/// The UI of a frame as triangles for the renderer: vertices in screen pixels (origin bottom
/// left), texture coordinates in the sprite atlas or the glyph atlas, colours, and batches of
/// indices in drawing order. Nine-slice panels, filled images and text are all turned into
/// plain triangles here, so a renderer only draws triangles: textured, or of a plain colour
/// where the texture would read one colour all over (a panel's inside, a rectangle with no
/// sprite), which a software rasteriser then need not read.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

/// What a batch's triangles read: the sprite atlas, the glyph atlas, or nothing (`Plain`: the
/// vertex colour as it is).
enum class UiTexture : uint8_t { Sprites, Glyphs, Plain };

struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Vec4 color;
};

struct UiBatch {
  UiTexture texture;
  uint32_t first_index;
  uint32_t index_count;
};

class UiDrawList {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;

  void clear();
  /// A rectangle showing the `uv` part of a texture.
  void add_rect(const Rect& r, Vec4 uv, Color color, UiTexture texture = UiTexture::Sprites);
  /// A sprite stretched over `r` (nine-sliced when it has a border; `border_scale` turns its
  /// border pixels into screen pixels). A null sprite is a plain rectangle. The inside of a
  /// bordered sprite that is one colour all over is drawn plain, in that colour times `color`.
  void add_sprite(const Rect& r, const Sprite* sprite, Color color, float border_scale);
  /// The visible part of a filled image (`amount` 0..1).
  void add_filled(const Rect& r, const Sprite* sprite, Color color, FillMethod method, int origin, bool clockwise,
                  float amount);
  /// Laid-out glyphs.
  void add_text(const TextLayout& layout, Color color);

 private:
  /// `r` in `color` times a texel's colour `texel` (0..1), read from no texture.
  void add_plain(const Rect& r, Color color, Vec4 texel);
  void use(UiTexture texture);
  uint32_t vertex(Vec2 p, Vec2 uv, const Vec4& color);
  void triangle(uint32_t a, uint32_t b, uint32_t c);
};

}  // namespace engine
