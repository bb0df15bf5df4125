#pragma once
/// Sprites: shapes and icons drawn from named recipes (see sprite_recipes.h) into one atlas
/// image when first needed, so the game ships no image files. Scene fields name them
/// (`"sprite": "rounded_button"`); the renderer uploads the atlas once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// An RGBA image, 8 bits a channel, rows from the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class Sprite {
 public:
  static constexpr std::string_view kAssetKind = "Sprite";
  /// A sprite by recipe name, or nullptr.
  static const Sprite* find_asset(std::string_view name);

  std::string name;
  /// Texture coordinates in the atlas: u0, v0 (bottom left), u1, v1 (top right); v grows
  /// upward like the UI.
  Vec4 uv{0, 0, 1, 1};
  /// Size of the sprite's cell in atlas pixels.
  Vec2 pixel_size{0, 0};
  /// Nine-slice border in cell pixels (0: the sprite stretches as a whole). Panels and
  /// buttons keep their corners at this size in canvas units however large they are drawn.
  float border = 0;
};

/// Where every sprite sits in the atlas image.
struct SpriteAtlas {
  int width = 0;
  int height = 0;
  std::vector<Sprite> sprites;
  /// A texture coordinate inside an all-white cell (plain rectangles sample it).
  Vec2 white_uv{0, 0};
};

/// The atlas layout (cheap: nothing is drawn).
const SpriteAtlas& sprite_atlas();
/// The atlas image, drawn from the recipes on first use.
const Bitmap& sprite_atlas_image();
/// The names of every sprite, in atlas order.
std::vector<std::string> sprite_names();

}  // namespace engine
