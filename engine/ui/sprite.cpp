/*
 * Gives each recipe a cell in one square atlas, in two separate steps. build_atlas works out names
 * and texture coordinates, and draw_atlas runs the paint functions pixel by pixel. Both derive the
 * cell from the recipe's index with the same arithmetic, which must stay equal or coordinates
 * would point at other pictures. Each result is built once, on first call, and not changed
 * afterwards, so pointers from find_asset stay valid.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/sprite_recipes.h"

namespace engine {

namespace {
constexpr int kCell = 128;
constexpr int kAtlas = 1024;

// Eight cells a row and eight rows: room for 64 recipes.
constexpr int kPerRow = kAtlas / kCell;

SpriteAtlas build_atlas() {
  SpriteAtlas atlas;
  atlas.width = kAtlas;
  atlas.height = kAtlas;
  const auto& recipes = sprite_recipes();
  for (size_t i = 0; i < recipes.size(); ++i) {
    const int cx = static_cast<int>(i % kPerRow) * kCell;
    const int cy = static_cast<int>(i / kPerRow) * kCell;  // rows from the top
    Sprite s;
    s.name = std::string(recipes[i].name);
    const float half = 0.5f / kAtlas;  // stay inside the cell when filtering
    // Pixel rows count down while v grows up, hence the 1 minus. Recipe 9 has cx = cy = 128, so
    // before the half-pixel inset u runs from 0.125 to 0.25 and v from 0.75 to 0.875.
    s.uv = {static_cast<float>(cx) / kAtlas + half, 1.0f - static_cast<float>(cy + kCell) / kAtlas + half,
            static_cast<float>(cx + kCell) / kAtlas - half, 1.0f - static_cast<float>(cy) / kAtlas - half};
    s.pixel_size = {kCell, kCell};
    s.border = recipes[i].border;
    // The centre of the cell is far from its neighbours, so filtering there picks up only white.
    if (s.name == "white") atlas.white_uv = {(s.uv.x + s.uv.z) * 0.5f, (s.uv.y + s.uv.w) * 0.5f};
    atlas.sprites.push_back(std::move(s));
  }
  return atlas;
}

Bitmap draw_atlas() {
  Bitmap image;
  image.width = kAtlas;
  image.height = kAtlas;
  image.rgba.assign(static_cast<size_t>(kAtlas) * kAtlas * 4, 0);
  const auto& recipes = sprite_recipes();
  // The cell is 2 units wide in recipe coordinates, so one pixel is 2/128.
  const float px = 2.0f / kCell;
  const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < recipes.size(); ++i) {
    const int cx = static_cast<int>(i % kPerRow) * kCell;
    const int cy = static_cast<int>(i / kPerRow) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        // Samples the pixel's centre: x = 0 gives about -0.992, and y = 0, the top row, about
        // +0.992.
        const Vec2 p{(static_cast<float>(x) + 0.5f) * px - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) * px};
        const Vec2 ga = recipes[i].paint(p, px);
        uint8_t* texel = &image.rgba[(static_cast<size_t>(cy + y) * kAtlas + static_cast<size_t>(cx + x)) * 4];
        texel[0] = texel[1] = texel[2] = byte(ga.x);
        texel[3] = byte(ga.y);
      }
    }
  }
  return image;
}
}  // namespace

const Bitmap& sprite_atlas_image() {
  static const Bitmap image = draw_atlas();
  return image;
}

const SpriteAtlas& sprite_atlas() {
  static const SpriteAtlas atlas = build_atlas();
  return atlas;
}

const Sprite* Sprite::find_asset(std::string_view name) {
  for (const Sprite& s : sprite_atlas().sprites)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> sprite_names() {
  std::vector<std::string> out;
  for (const SpriteRecipe& r : sprite_recipes()) out.emplace_back(r.name);
  return out;
}

}  // namespace engine
