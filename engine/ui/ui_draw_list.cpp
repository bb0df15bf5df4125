#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
Vec4 rgba(Color c) { return {c.r, c.g, c.b, c.a}; }
Vec4 sprite_uv(const Sprite* s) {
  if (s) return s->uv;
  const Vec2 w = sprite_atlas().white_uv;
  return {w.x, w.y, w.x, w.y};
}
/// The texture coordinate of point `p` of rectangle `r` showing `uv`.
Vec2 map_uv(const Rect& r, Vec4 uv, Vec2 p) {
  const float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}
constexpr float kPi = 3.14159265358979f;

/// The part of a sprite inside `inset` cell pixels from each edge that is one colour (`texel`,
/// 0..1) all over, reading the atlas with filtering included.
struct PlainInside {
  float inset = 0;
  Vec4 texel{1};
};

/// The smallest such inset of `s` (no more than its border when it has one, and for one without
/// no more than a quarter of its size, so the plain part is worth a rectangle of its own),
/// worked out from the atlas image once per sprite; an inset of 0: none.
PlainInside plain_inside(const Sprite& s) {
  static std::vector<PlainInside> known;
  static std::vector<bool> done;
  const SpriteAtlas& atlas = sprite_atlas();
  const auto index = static_cast<size_t>(&s - atlas.sprites.data());
  if (index >= atlas.sprites.size()) return {};  // not one of the atlas's own
  if (known.empty()) {
    known.resize(atlas.sprites.size());
    done.resize(atlas.sprites.size());
  }
  if (done[index]) return known[index];
  done[index] = true;
  const Bitmap& image = sprite_atlas_image();
  // The cell's texels (rows from the top of the image).
  const int x0 = static_cast<int>(std::lround(s.uv.x * static_cast<float>(image.width) - 0.5f));
  const int y0 = static_cast<int>(std::lround((1 - s.uv.w) * static_cast<float>(image.height) - 0.5f));
  const int w = static_cast<int>(s.pixel_size.x), h = static_cast<int>(s.pixel_size.y);
  const auto texel = [&](int x, int y) { return &image.rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(image.width) + static_cast<size_t>(x0 + x)) * 4]; };
  const auto uniform = [&](int k, const uint8_t* c) {
    // Two texels of margin: the filter reads one beyond the edge, the mapping of screen to
    // cell pixels is a little off a whole texel.
    for (int y = std::max(k - 2, 0); y < std::min(h - k + 2, h); ++y)
      for (int x = std::max(k - 2, 0); x < std::min(w - k + 2, w); ++x)
        if (std::memcmp(texel(x, y), c, 4) != 0) return false;
    return true;
  };
  const int border = static_cast<int>(s.border);
  if (w != h || x0 < 0 || y0 < 0 || x0 + w > image.width || y0 + h > image.height) return {};
  const int most = border > 0 ? border : w / 4;
  const uint8_t* middle = texel(w / 2, h / 2);
  int k = border > 0 ? border : w / 2 - 3;
  if (w <= 2 * most || !uniform(k, middle)) return {};
  while (k > 2 && uniform(k - 1, middle)) --k;
  if (k > most) return {};
  known[index] = {static_cast<float>(k), Vec4(middle[0], middle[1], middle[2], middle[3]) / 255.0f};
  return known[index];
}
}  // namespace

void UiDrawList::clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
}

void UiDrawList::use(UiTexture texture) {
  if (batches.empty() || batches.back().texture != texture)
    batches.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
}

uint32_t UiDrawList::vertex(Vec2 p, Vec2 uv, const Vec4& color) {
  vertices.push_back({p, uv, color});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void UiDrawList::triangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
  batches.back().index_count += 3;
}

void UiDrawList::add_rect(const Rect& r, Vec4 uv, Color color, UiTexture texture) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  use(texture);
  const Vec4 c = rgba(color);
  const uint32_t a = vertex({r.x, r.y}, {uv.x, uv.y}, c);
  const uint32_t b = vertex({r.x + r.width, r.y}, {uv.z, uv.y}, c);
  const uint32_t d = vertex({r.x + r.width, r.y + r.height}, {uv.z, uv.w}, c);
  const uint32_t e = vertex({r.x, r.y + r.height}, {uv.x, uv.w}, c);
  triangle(a, b, d);
  triangle(a, d, e);
}

void UiDrawList::add_plain(const Rect& r, Color color, Vec4 texel) {
  add_rect(r, {}, {color.r * texel.x, color.g * texel.y, color.b * texel.z, color.a * texel.w}, UiTexture::Plain);
}

void UiDrawList::add_sprite(const Rect& r, const Sprite* sprite, Color color, float border_scale) {
  const Vec4 uv = sprite_uv(sprite);
  if (!sprite) {
    add_rect(r, uv, color, UiTexture::Plain);
    return;
  }
  if (sprite->border <= 0) {
    const PlainInside plain = plain_inside(*sprite);
    if (plain.inset <= 0) {
      add_rect(r, uv, color);
      return;
    }
    // Stretched as a whole: cut where the plain inside begins, the ring around it textured.
    const float fx = plain.inset / sprite->pixel_size.x, fy = plain.inset / sprite->pixel_size.y;
    const float xs[4] = {r.x, r.x + r.width * fx, r.x + r.width * (1 - fx), r.x + r.width};
    const float ys[4] = {r.y, r.y + r.height * fy, r.y + r.height * (1 - fy), r.y + r.height};
    const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * fx, uv.z - (uv.z - uv.x) * fx, uv.z};
    const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * fy, uv.w - (uv.w - uv.y) * fy, uv.w};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (i != 1 || j != 1)
          add_rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color);
    add_plain(Rect{xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]}, color, plain.texel);
    return;
  }
  // Nine slices: the corners keep their size (shrunk together when the rectangle is small).
  float b = sprite->border * border_scale;
  b = std::min({b, r.width * 0.5f, r.height * 0.5f});
  const float bu = sprite->border / sprite->pixel_size.x * (uv.z - uv.x);
  const float bv = sprite->border / sprite->pixel_size.y * (uv.w - uv.y);
  const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
  const float us[4] = {uv.x, uv.x + bu, uv.z - bu, uv.z};
  const float vs[4] = {uv.y, uv.y + bv, uv.w - bv, uv.w};
  const PlainInside plain = plain_inside(*sprite);
  if (plain.inset <= 0) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        add_rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color);
    return;
  }
  // The corners and edges are cut again where the plain inside begins, mapped as before: the
  // ring outside it reads the atlas, the rest is one plain rectangle. They do not overlap, so
  // the ring can go first.
  const float k = plain.inset / sprite->border;
  const float xk[6] = {xs[0], xs[0] + b * k, xs[1], xs[2], xs[3] - b * k, xs[3]};
  const float yk[6] = {ys[0], ys[0] + b * k, ys[1], ys[2], ys[3] - b * k, ys[3]};
  const float uk[6] = {us[0], us[0] + bu * k, us[1], us[2], us[3] - bu * k, us[3]};
  const float vk[6] = {vs[0], vs[0] + bv * k, vs[1], vs[2], vs[3] - bv * k, vs[3]};
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      if (i == 0 || i == 4 || j == 0 || j == 4)
        add_rect({xk[i], yk[j], xk[i + 1] - xk[i], yk[j + 1] - yk[j]}, {uk[i], vk[j], uk[i + 1], vk[j + 1]}, color);
  add_plain(Rect{xk[1], yk[1], xk[4] - xk[1], yk[4] - yk[1]}, color, plain.texel);
}

void UiDrawList::add_filled(const Rect& r, const Sprite* sprite, Color color, FillMethod method, int origin,
                            bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  const Vec4 uv = sprite_uv(sprite);
  const UiTexture texture = sprite ? UiTexture::Sprites : UiTexture::Plain;
  if (method == FillMethod::None || amount >= 1) {
    add_rect(r, uv, color, texture);
    return;
  }
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = r;
    if (method == FillMethod::Horizontal) {
      part.width = r.width * amount;
      if (origin == 1) part.x = r.x + r.width - part.width;
    } else {
      part.height = r.height * amount;
      if (origin == 1) part.y = r.y + r.height - part.height;
    }
    const Vec2 a = map_uv(r, uv, part.min()), b = map_uv(r, uv, part.max());
    add_rect(part, {a.x, a.y, b.x, b.y}, color, texture);
    return;
  }
  // Radial: a fan from the centre through the rectangle's edge, from the origin side's middle,
  // with a vertex at every corner passed.
  use(texture);
  const Vec4 c = rgba(color);
  const Vec2 centre = r.center();
  const Vec2 half{r.width * 0.5f, r.height * 0.5f};
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
  const float start = starts[std::clamp(origin, 0, 3)];
  const float sweep = amount * 2 * kPi * (clockwise ? -1.0f : 1.0f);
  const auto edge = [&](float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
    return centre + d * std::min(tx, ty);
  };
  std::vector<float> angles{start};
  const float corner = std::atan2(half.y, half.x);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  for (int turn = -2; turn <= 2; ++turn)
    for (float k : corners) {
      const float a = k + static_cast<float>(turn) * 2 * kPi;
      const float t = (a - start) / sweep;
      if (t > 0 && t < 1) angles.push_back(a);
    }
  std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
  angles.push_back(start + sweep);
  const uint32_t hub = vertex(centre, map_uv(r, uv, centre), c);
  uint32_t prev = vertex(edge(angles[0]), map_uv(r, uv, edge(angles[0])), c);
  for (size_t i = 1; i < angles.size(); ++i) {
    const Vec2 p = edge(angles[i]);
    const uint32_t next = vertex(p, map_uv(r, uv, p), c);
    triangle(hub, prev, next);
    prev = next;
  }
}

void UiDrawList::add_text(const TextLayout& layout, Color color) {
  for (const PlacedGlyph& g : layout.glyphs) add_rect(g.quad, g.uv, color, UiTexture::Glyphs);
}

}  // namespace engine
