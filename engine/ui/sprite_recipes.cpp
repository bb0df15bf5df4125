/*
 * Paints every sprite from distance functions, without image data. A recipe measures how far the
 * point lies from simple shapes, combines those distances with join, cut and meet, and turns the
 * result into coverage through Layers, or through solid for a single white shape. Distances are
 * negative inside a shape and share the cell's units, which is what lets Layers compare them with
 * the pixel size to smooth edges. Each paint call depends only on its arguments, so pixels can be
 * computed in any order.
 */
#include "engine/ui/sprite_recipes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

// ---- signed distances (negative inside) ------------------------------------------------------

float sd_circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// The radius is taken out of the half size and added back by the distance, so rounding cuts the
// corners without growing the box. The first term measures outside the box, the min/max term
// inside it.
float sd_box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  const Vec2 q = glm::abs(p - c) - half + radius;
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The band lies half its thickness to either side of r: 0.86 with 0.12 covers 0.80 to 0.92.
float sd_ring(Vec2 p, Vec2 c, float r, float thickness) { return std::abs(glm::length(p - c) - r) - thickness * 0.5f; }

float sd_segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  // h is the nearest place along the segment, 0 at a and 1 at b. Clamping it gives the round ends.
  // The two ends must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

/// A convex polygon with corners in counter-clockwise order.
float sd_poly(Vec2 p, std::initializer_list<Vec2> pts) {
  // Starts below any real distance so that the first edge always replaces it.
  float d = -1e9f;
  const Vec2* v = pts.begin();
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = v[i], b = v[(i + 1) % n];
    const Vec2 e = glm::normalize(b - a);
    // (e.y, -e.x) points outward only for counter-clockwise corners: a bottom edge running right
    // has e = (1, 0) and normal (0, -1). The largest edge distance is negative only when the point
    // is behind every edge, which is why the polygon must be convex.
    d = std::max(d, glm::dot(p - a, Vec2(e.y, -e.x)));
  }
  return d;
}

float sd_star5(Vec2 p, float r, float inner) {
  const Vec2 k1{0.809016994375f, -0.587785252292f};
  const Vec2 k2{-k1.x, k1.y};
  p.x = std::abs(p.x);
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  const Vec2 ba = inner * Vec2(-k1.y, k1.x) - Vec2(0, 1);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y > 0 ? 1.0f : -1.0f);
}

// On signed distances the smaller value is the union, the larger the overlap, and negating b turns
// its inside out, so cut removes b from a.
float join(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }
float meet(float a, float b) { return std::max(a, b); }

/// Layers painted one over another, each with its own grey level.
struct Layers {
  // Must stay the first member: Layers l{px} fills it by position.
  float px;
  float grey = 0;
  float alpha = 0;
  void fill(float d, float g, float a = 1) {
    // Coverage falls from 1 to 0 over one pixel across the edge: d = -px/2 gives 1, d = 0 gives
    // 0.5, d = px/2 gives 0.
    const float cover = std::clamp(0.5f - d / px, 0.0f, 1.0f) * a;
    const float out = cover + alpha * (1 - cover);
    // Grey is kept unmultiplied by alpha, hence the division, which is skipped while nothing is
    // covered. In joystick_base, the ring (grey 1, alpha 0.9) over the disc (grey 0.6, alpha 0.4)
    // gives alpha 0.94 and grey about 0.98.
    if (out > 0) grey = (g * cover + grey * alpha * (1 - cover)) / out;
    alpha = out;
  }
  Vec2 result() const { return {grey, alpha}; }
};

/// One shape in full white.
Vec2 solid(float d, float px) {
  Layers l{px};
  l.fill(d, 1.0f);
  return l.result();
}

// ---- shared parts -----------------------------------------------------------------------------

float speaker(Vec2 p) {
  // The cone overlaps the box from -0.45 to -0.39, so no seam shows between them.
  return join(sd_box(p, {-0.55f, 0}, {0.16f, 0.22f}, 0.03f),
              sd_poly(p, {{-0.45f, -0.22f}, {-0.08f, -0.58f}, {-0.08f, 0.58f}, {-0.45f, 0.22f}}));
}

float note(Vec2 p) {
  float d = join(sd_circle(p, {-0.38f, -0.5f}, 0.22f), sd_circle(p, {0.42f, -0.36f}, 0.22f));
  // Each stem runs along the right side of its note head, and the thicker last segment joins their
  // tops.
  d = join(d, sd_segment(p, {-0.18f, -0.5f}, {-0.18f, 0.55f}, 0.07f));
  d = join(d, sd_segment(p, {0.62f, -0.36f}, {0.62f, 0.7f}, 0.07f));
  return join(d, sd_segment(p, {-0.18f, 0.55f}, {0.62f, 0.7f}, 0.1f));
}

float cross(Vec2 p, Vec2 c, float half, float r) {
  return join(sd_segment(p, c + Vec2(-half, -half), c + Vec2(half, half), r),
              sd_segment(p, c + Vec2(-half, half), c + Vec2(half, -half), r));
}

float arrow_right(Vec2 p) {
  return join(sd_segment(p, {-0.65f, 0}, {0.2f, 0}, 0.13f), sd_poly(p, {{0.1f, -0.5f}, {0.75f, 0}, {0.1f, 0.5f}}));
}

// The order decides the atlas cells, so inserting an entry shifts all later ones. The name "white"
// is looked up when the atlas is laid out. The painters capture nothing, as they must convert to
// plain function pointers.
const std::vector<SpriteRecipe> kRecipes = {
    {"white", 0, [](Vec2, float) { return Vec2(1, 1); }},
    {"panel", 32,
     [](Vec2 p, float px) {
       Layers l{px};
       // Margin 0.03 plus radius 0.45 is 0.48 units, about 31 pixels at 64 pixels a unit, so the
       // rounded corner fits inside the 32-pixel border and only straight edges are stretched.
       l.fill(sd_box(p, {0, 0}, {0.97f, 0.97f}, 0.45f), 1.0f);
       l.fill(sd_box(p, {0, 0}, {0.89f, 0.89f}, 0.38f), 0.8f);
       return l.result();
     }},
    {"rounded_button", 44,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_box(p, {0, 0}, {0.97f, 0.97f}, 0.7f), 0.75f);
       // The face is shifted up, leaving 0.11 of the darker base visible below but 0.03 above,
       // like a raised key. Its grey rises with p.y, from about 0.81 at the bottom to 0.99 at the
       // top.
       l.fill(sd_box(p, {0, 0.04f}, {0.93f, 0.9f}, 0.66f), 0.9f + 0.1f * p.y);
       return l.result();
     }},
    {"battery", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       // Cutting the smaller box out leaves a frame 0.1 thick; the charge block drawn later stays
       // 0.08 clear of it.
       l.fill(cut(sd_box(p, {-0.06f, 0}, {0.8f, 0.46f}, 0.12f), sd_box(p, {-0.06f, 0}, {0.7f, 0.36f}, 0.06f)), 1.0f);
       l.fill(sd_box(p, {0.84f, 0}, {0.08f, 0.18f}, 0.03f), 1.0f);
       l.fill(sd_box(p, {-0.06f, 0}, {0.62f, 0.28f}, 0.03f), 0.92f);
       return l.result();
     }},
    {"hand", 0,
     [](Vec2 p, float px) {
       float d = sd_box(p, {0.02f, -0.38f}, {0.42f, 0.36f}, 0.2f);
       const float tips[4] = {0.55f, 0.72f, 0.68f, 0.5f};
       for (int i = 0; i < 4; ++i) {
         // Fingers stand at -0.3, -0.09, 0.12 and 0.33. With a radius of 0.1 a thin gap of 0.01
         // stays between neighbours.
         const float x = -0.3f + 0.21f * static_cast<float>(i);
         d = join(d, sd_segment(p, {x, -0.2f}, {x, tips[i]}, 0.1f));
       }
       d = join(d, sd_segment(p, {-0.36f, -0.42f}, {-0.72f, 0.02f}, 0.11f));
       return solid(d, px);
     }},
    {"lock", 0,
     [](Vec2 p, float px) {
       // Keeps the half of the ring above y = 0.22. The two legs continue it downward, their
       // radius of 0.065 being half the ring's thickness.
       float shackle = meet(sd_ring(p, {0, 0.22f}, 0.38f, 0.13f), -(p.y - 0.22f));
       shackle = join(shackle, sd_segment(p, {-0.38f, 0.22f}, {-0.38f, -0.05f}, 0.065f));
       shackle = join(shackle, sd_segment(p, {0.38f, 0.22f}, {0.38f, -0.05f}, 0.065f));
       float body = sd_box(p, {0, -0.35f}, {0.6f, 0.45f}, 0.12f);
       // The keyhole is a real hole, so whatever lies behind the sprite shows through it.
       body = cut(body, join(sd_circle(p, {0, -0.25f}, 0.12f), sd_box(p, {0, -0.45f}, {0.05f, 0.16f})));
       return solid(join(shackle, body), px);
     }},
    {"badge", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_circle(p, {0, 0}, 0.95f), 1.0f);
       l.fill(sd_circle(p, {0, 0}, 0.85f), 0.8f);
       l.fill(sd_star5(p, 0.62f, 0.45f), 1.0f);
       return l.result();
     }},
    {"torch", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_segment(p, {-0.82f, -0.1f}, {0.05f, -0.1f}, 0.17f), 0.85f);
       l.fill(sd_poly(p, {{0.02f, -0.32f}, {0.48f, -0.48f}, {0.48f, 0.28f}, {0.02f, 0.12f}}), 1.0f);
       l.fill(sd_box(p, {-0.35f, 0.08f}, {0.1f, 0.05f}, 0.03f), 1.0f);
       // The beam is white at alpha 0.35, so it stays see-through.
       l.fill(sd_poly(p, {{0.5f, -0.46f}, {0.98f, -0.85f}, {0.98f, 0.65f}, {0.5f, 0.26f}}), 1.0f, 0.35f);
       return l.result();
     }},
    {"sound_on", 0,
     [](Vec2 p, float px) {
       // Negative in a wedge that opens to the right from (-0.1, 0), the centre of both rings: at
       // x = 0.4 it admits |y| below 0.55. This trims the rings to arcs.
       const float sector = std::abs(p.y) - (p.x + 0.1f) * 1.1f;
       float waves = join(sd_ring(p, {-0.1f, 0}, 0.38f, 0.1f), sd_ring(p, {-0.1f, 0}, 0.66f, 0.1f));
       waves = meet(waves, sector);
       return solid(join(speaker(p), waves), px);
     }},
    {"sound_off", 0,
     [](Vec2 p, float px) {
       return solid(join(speaker(p), cross(p, {0.48f, 0}, 0.25f, 0.08f)), px);
     }},
    {"music_on", 0,
     [](Vec2 p, float px) {
       return solid(note(p), px);
     }},
    {"music_off", 0,
     [](Vec2 p, float px) {
       const float slash = sd_segment(p, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.08f);
       // Same line as the slash but wider, so cutting it from the note first leaves a clear strip
       // of 0.09 on both sides of the slash.
       const float gap = sd_segment(p, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.17f);
       return solid(join(cut(note(p), gap), slash), px);
     }},
    {"pause", 0,
     [](Vec2 p, float px) {
       return solid(join(sd_box(p, {-0.3f, 0}, {0.15f, 0.62f}, 0.05f), sd_box(p, {0.3f, 0}, {0.15f, 0.62f}, 0.05f)), px);
     }},
    {"close", 0,
     [](Vec2 p, float px) {
       return solid(cross(p, {0, 0}, 0.55f, 0.13f), px);
     }},
    {"play", 0,
     [](Vec2 p, float px) {
       return solid(sd_poly(p, {{-0.42f, -0.62f}, {0.68f, 0}, {-0.42f, 0.62f}}), px);
     }},
    {"circle", 0,
     [](Vec2 p, float px) {
       return solid(sd_circle(p, {0, 0}, 0.96f), px);
     }},
    {"ring", 0,
     [](Vec2 p, float px) {
       return solid(sd_ring(p, {0, 0}, 0.86f, 0.12f), px);
     }},
    {"joystick_base", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_circle(p, {0, 0}, 0.92f), 0.6f, 0.4f);
       l.fill(sd_ring(p, {0, 0}, 0.9f, 0.08f), 1.0f, 0.9f);
       return l.result();
     }},
    {"joystick_knob", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_circle(p, {0, 0}, 0.94f), 0.75f);
       // The lighter disc sits up and to the left, so more of the darker one shows at the lower
       // right as shading.
       l.fill(sd_circle(p, {-0.08f, 0.1f}, 0.74f), 0.95f);
       return l.result();
     }},
    {"home", 0,
     [](Vec2 p, float px) {
       float d = join(sd_poly(p, {{-0.85f, 0.05f}, {0.85f, 0.05f}, {0, 0.82f}}),
                      sd_box(p, {0, -0.42f}, {0.56f, 0.48f}));
       // The door reaches down to -0.92, past the wall's foot at -0.9, so the opening has no sill.
       d = cut(d, sd_box(p, {0, -0.6f}, {0.16f, 0.32f}));
       return solid(d, px);
     }},
    {"retry", 0,
     [](Vec2 p, float px) {
       // A ring open at the top right, with an arrow head at the gap.
       const float open = meet(p.x - 0.0f, p.y - 0.0f);  // negative inside the top-right quarter
       float d = cut(sd_ring(p, {0, 0}, 0.58f, 0.16f), -open);
       d = join(d, sd_poly(p, {{0.3f, 0.62f}, {-0.1f, 0.98f}, {-0.1f, 0.26f}}));
       return solid(d, px);
     }},
    {"next", 0,
     [](Vec2 p, float px) {
       return solid(arrow_right(p), px);
     }},
    {"back", 0,
     [](Vec2 p, float px) {
       // Flipping x mirrors the shape of "next", so the two arrows stay matched.
       return solid(arrow_right(Vec2(-p.x, p.y)), px);
     }},
    {"coin", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       l.fill(sd_circle(p, {0, 0}, 0.92f), 0.85f);
       l.fill(sd_ring(p, {0, 0}, 0.68f, 0.07f), 1.0f);
       l.fill(sd_box(p, {0, 0}, {0.1f, 0.36f}, 0.04f), 1.0f);
       return l.result();
     }},
    {"settings", 0,
     [](Vec2 p, float px) {
       float d = sd_circle(p, {0, 0}, 0.62f);
       for (int i = 0; i < 8; ++i) {
         const float a = static_cast<float>(i) * 0.785398f;
         const float c = std::cos(a), s = std::sin(a);
         // Turning the point back by a has the effect of turning the tooth forward by a. The step
         // is an eighth of a turn, and each tooth starts at 0.52, inside the disc of radius 0.62,
         // so they merge.
         const Vec2 q{c * p.x + s * p.y, -s * p.x + c * p.y};
         d = join(d, sd_box(q, {0.72f, 0}, {0.2f, 0.13f}, 0.04f));
       }
       return solid(cut(d, sd_circle(p, {0, 0}, 0.26f)), px);
     }},
    {"check", 0,
     [](Vec2 p, float px) {
       Layers l{px};
       // The strokes share the point (-0.18, -0.46), where their round ends form the elbow.
       l.fill(join(sd_segment(p, {-0.62f, 0.02f}, {-0.18f, -0.46f}, 0.13f),
                   sd_segment(p, {-0.18f, -0.46f}, {0.66f, 0.52f}, 0.13f)),
              1.0f);
       return l.result();
     }},
    // Emblems that tell the keys and their doors apart by shape as well as colour.
    {"emblem_diamond", 0,
     [](Vec2 p, float px) { return solid(sd_poly(p, {{0, -0.95f}, {0.75f, 0}, {0, 0.95f}, {-0.75f, 0}}), px); }},
    {"emblem_square", 0, [](Vec2 p, float px) { return solid(sd_box(p, {0, 0}, {0.78f, 0.78f}, 0.06f), px); }},
    {"emblem_plus", 0,
     [](Vec2 p, float px) {
       return solid(join(sd_box(p, {0, 0}, {0.9f, 0.28f}), sd_box(p, {0, 0}, {0.28f, 0.9f})), px);
     }},
    {"star", 0,
     [](Vec2 p, float px) {
       // Adding to p.y moves the star down: its tip lands at 0.89 instead of 0.95, which balances
       // the shorter reach of the lower points.
       return solid(sd_star5(p + Vec2(0, 0.06f), 0.95f, 0.45f), px);
     }},
    {"eye", 0,
     [](Vec2 p, float px) {
       // The overlap of two unit circles shifted by 0.55 is a lens reaching 0.45 up and down and
       // about 0.84 to each side.
       const float lens = meet(sd_circle(p, {0, -0.55f}, 1.0f), sd_circle(p, {0, 0.55f}, 1.0f));
       Layers l{px};
       l.fill(cut(lens, sd_circle(p, {0, 0}, 0.36f)), 1.0f);
       l.fill(sd_circle(p, {0, 0}, 0.2f), 1.0f);
       return l.result();
     }},
    {"glow", 0,
     [](Vec2 p, float) {
       const float r = std::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
       // Squaring makes the alpha fade quickly at first and gently near the rim: 0.25 halfway out
       // and 0 from radius 1, so the cell's square outline does not show.
       return Vec2(1.0f, r * r);
     }},
};

}  // namespace

// The list is filled during static initialisation, so read it from code that runs after that.
const std::vector<SpriteRecipe>& sprite_recipes() { return kRecipes; }

}  // namespace engine
