// The UI's triangles: fills cover the right share of their rectangle, nine-slice corners keep
// their size, text wraps and aligns inside its box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list.h"

using namespace engine;

namespace {
float covered_area(const UiDrawList& list) {
  float area = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
               c = list.vertices[list.indices[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

/// Every letter 10 px wide, blanks included; lines 20 px apart.
class FixedFont final : public GlyphSource {
 public:
  float ascent(int) const override { return 14; }
  float descent(int) const override { return 4; }
  float line_height(int) const override { return 20; }
  GlyphInfo glyph(char32_t cp, int) override {
    GlyphInfo g;
    g.advance = 10;
    if (cp != U' ') g.size = {8, 12};
    return g;
  }
};
}  // namespace

TEST(UiDraw, FillsCoverTheirShareOfTheRectangle) {
  const Rect r{100, 100, 200, 80};
  const float full = r.width * r.height;
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial}) {
    for (int origin = 0; origin < 4; ++origin) {
      for (float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        UiDrawList list;
        list.add_filled(r, nullptr, Color::white(), m, origin, origin % 2 == 0, amount);
        if (m == FillMethod::Radial) {
          // A radial share of a rectangle is not a share of its area except on symmetric
          // quarters; check those.
          if (amount == 0.25f || amount == 0.5f || amount == 1.0f || amount == 0.0f) {
            EXPECT_NEAR(covered_area(list), full * amount, 1.0f) << "radial origin " << origin << " amount " << amount;
          }
        } else {
          EXPECT_NEAR(covered_area(list), full * amount, 0.5f) << "method " << int(m) << " amount " << amount;
        }
        for (const UiVertex& v : list.vertices) EXPECT_TRUE(r.contains(v.position)) << "inside the rectangle";
      }
    }
  }
  UiDrawList right;
  right.add_filled(r, nullptr, Color::white(), FillMethod::Horizontal, 1, true, 0.25f);
  for (const UiVertex& v : right.vertices) EXPECT_GE(v.position.x, 250 - 1e-3) << "origin 1 fills from the right";
}

TEST(UiDraw, NineSliceCornersKeepTheirSize) {
  const Sprite* panel = Sprite::find_asset("panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_GT(panel->border, 0);
  UiDrawList list;
  list.add_sprite({0, 0, 1000, 500}, panel, Color::white(), 1.0f);
  // The corner's edge stays at the border, mapped to the border's texels.
  const float border_u = panel->uv.x + (panel->uv.z - panel->uv.x) * panel->border / panel->pixel_size.x;
  bool corner_edge = false;
  for (const UiVertex& v : list.vertices)
    if (v.position.x == panel->border) {
      corner_edge = true;
      EXPECT_FLOAT_EQ(v.uv.x, border_u);
    }
  EXPECT_TRUE(corner_edge);
  UiDrawList tiny;
  tiny.add_sprite({0, 0, 20, 20}, panel, Color::white(), 1.0f);
  for (const UiVertex& v : tiny.vertices) EXPECT_TRUE((Rect{0, 0, 20, 20}).contains(v.position)) << "borders shrink to fit";
}

// Where a sprite's inside is one colour it is drawn without reading the atlas, in the texel's
// colour times the tint, and the ring around it textured, together covering the rectangle once;
// every atlas texel the plain part would have read is that colour (rims, corners and soft edges
// stay in the ring). A shaded inside (the button's gradient) stays textured.
TEST(UiDraw, OneColouredInsidesAreDrawnWithoutTheAtlas) {
  const Bitmap& image = sprite_atlas_image();
  const Color tint{0.5f, 0.25f, 1.0f, 0.8f};
  const struct {
    const char* sprite;
    Rect r;
    bool plain;
  } cases[] = {
      {"panel", {10, 20, 600, 90}, true},           // nine-sliced, wide
      {"panel", {10, 20, 70, 70}, true},            // nine-sliced, borders shrunk to fit
      {"joystick_base", {50, 50, 240, 240}, true},  // stretched whole
      {"circle", {0, 0, 30, 30}, true},
      {"rounded_button", {0, 0, 300, 80}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    const Sprite* sprite = Sprite::find_asset(c.sprite);
    ASSERT_NE(sprite, nullptr);
    UiDrawList list;
    list.add_sprite(c.r, sprite, tint, 1.0f);
    UiDrawList plain, ring;
    for (const UiBatch& b : list.batches)
      for (uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i) {
        UiDrawList& into = b.texture == UiTexture::Plain ? plain : ring;
        into.vertices.push_back(list.vertices[list.indices[i]]);
        into.indices.push_back(static_cast<uint32_t>(into.vertices.size() - 1));
      }
    EXPECT_NEAR(covered_area(plain) + covered_area(ring), c.r.width * c.r.height, 0.5f) << "no gap, no overlap";
    if (!c.plain) {
      EXPECT_TRUE(plain.indices.empty());
      continue;
    }
    ASSERT_FALSE(plain.indices.empty()) << "the inside is plain";
    const int x0 = static_cast<int>(std::lround(sprite->uv.x * static_cast<float>(image.width) - 0.5f));
    const int y0 = static_cast<int>(std::lround((1 - sprite->uv.w) * static_cast<float>(image.height) - 0.5f));
    const auto texel = [&](int x, int y) {
      return &image.rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(image.width) + static_cast<size_t>(x0 + x)) * 4];
    };
    const int size = static_cast<int>(sprite->pixel_size.x);
    const uint8_t* middle = texel(size / 2, size / 2);
    Vec2 lo{1e9f}, hi{-1e9f};
    for (const UiVertex& v : plain.vertices) {
      EXPECT_NEAR(v.color.x, tint.r * middle[0] / 255.0f, 1e-5f);
      EXPECT_NEAR(v.color.w, tint.a * middle[3] / 255.0f, 1e-5f);
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    // The texels under the plain part, found from where its corner falls in the ring's
    // mapping of screen to atlas, one texel more each way for the filter.
    float corner_u = -1;
    for (const UiVertex& v : ring.vertices)
      if (std::abs(v.position.x - lo.x) < 1e-3f) corner_u = v.uv.x;
    ASSERT_GE(corner_u, 0.0f) << "the ring meets the plain part";
    const int inset = static_cast<int>(std::floor(corner_u * static_cast<float>(image.width) - 0.5f)) - x0;
    EXPECT_GT(inset, 0);
    for (int y = inset - 1; y <= size - inset; ++y)
      for (int x = inset - 1; x <= size - inset; ++x)
        ASSERT_EQ(0, std::memcmp(texel(x, y), middle, 4)) << "texel " << x << "," << y;
  }
  // A rectangle with no sprite reads nothing either.
  UiDrawList bare;
  bare.add_sprite({0, 0, 10, 10}, nullptr, tint, 1.0f);
  ASSERT_EQ(bare.batches.size(), 1u);
  EXPECT_EQ(bare.batches[0].texture, UiTexture::Plain);
}

TEST(UiDraw, EveryRecipeDrawsSomethingInsideItsCell) {
  const Bitmap& image = sprite_atlas_image();
  for (const Sprite& s : sprite_atlas().sprites) {
    const int x0 = static_cast<int>(std::lround(s.uv.x * image.width)), x1 = static_cast<int>(std::lround(s.uv.z * image.width));
    const int y0 = static_cast<int>(std::lround((1 - s.uv.w) * image.height)),
              y1 = static_cast<int>(std::lround((1 - s.uv.y) * image.height));
    int opaque = 0, clear = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t a = image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
        opaque += a > 200;
        clear += a < 20;
      }
    EXPECT_GT(opaque, 100) << s.name << " draws nothing";
    if (s.name != "white") {
      EXPECT_GT(clear, 100) << s.name << " fills its whole cell";
    }
  }
  for (const char* name : {"panel", "rounded_button", "battery", "hand", "lock", "badge", "torch", "sound_on", "sound_off",
                           "music_on", "music_off", "pause", "close"})
    EXPECT_NE(Sprite::find_asset(name), nullptr) << name;
}

TEST(UiDraw, TextWrapsAtSpacesAndAligns) {
  FixedFont font;
  const Rect box{0, 0, 100, 100};
  TextLayout t = layout_text("one two three", box, 16, TextAlign::UpperLeft, true, 1, font);
  EXPECT_EQ(t.lines, 2) << "'one two' fits 100 px, 'three' goes below";
  EXPECT_FLOAT_EQ(t.width, 70);
  EXPECT_FLOAT_EQ(t.glyphs.front().quad.y, 100 - 14) << "first baseline one ascent below the top";
  t = layout_text("abcdefghijklmn", box, 16, TextAlign::UpperLeft, true, 1, font);
  EXPECT_EQ(t.lines, 2) << "a word wider than the box breaks between letters";
  t = layout_text("one two three", box, 16, TextAlign::UpperLeft, false, 1, font);
  EXPECT_EQ(t.lines, 1);
  t = layout_text("a\nbb", box, 16, TextAlign::MiddleRight, true, 1, font);
  ASSERT_EQ(t.glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(t.glyphs[0].quad.x, 90) << "right aligned";
  EXPECT_FLOAT_EQ(t.glyphs[1].quad.x, 80);
  // Two lines: 20 + 14 + 4 = 38 tall, centred in 100: top at 69, first baseline at 55.
  EXPECT_FLOAT_EQ(t.glyphs[0].quad.y, 55);
  t = layout_text("ab", box, 16, TextAlign::LowerCenter, true, 1, font);
  EXPECT_FLOAT_EQ(t.glyphs[0].quad.x, 40);
  EXPECT_FLOAT_EQ(t.glyphs[0].quad.y, 4) << "baseline one descent above the bottom";
}
