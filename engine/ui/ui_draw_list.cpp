#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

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

void UiDrawList::add_sprite(const Rect& r, const Sprite* sprite, Color color, float border_scale) {
  const Vec4 uv = sprite_uv(sprite);
  if (!sprite || sprite->border <= 0) {
    add_rect(r, uv, color);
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
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      add_rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color);
}

void UiDrawList::add_filled(const Rect& r, const Sprite* sprite, Color color, FillMethod method, int origin,
                            bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  const Vec4 uv = sprite_uv(sprite);
  if (method == FillMethod::None || amount >= 1) {
    add_rect(r, uv, color);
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
    add_rect(part, {a.x, a.y, b.x, b.y}, color);
    return;
  }
  // Radial: a fan from the centre through the rectangle's edge, from the origin side's middle,
  // with a vertex at every corner passed.
  use(UiTexture::Sprites);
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
