/*
 * Draws a top-down plan of one level to a PNG and, on request, prints its contents as text.
 * run_map builds the scene headless, switches on the chosen level's objects and walks the active
 * objects to gather shapes, markers and paths in world metres. The level ground met on that walk
 * gives the floors, and these give each plan its bounds and origin under one shared scale.
 * Painting comes last and in a fixed order, since later marks cover earlier ones. `lo`, `hi` and
 * `origins` are indexed by floor, and `drawing` picks the entry that to_px reads, so it must be
 * set before a floor is painted.
 */
#include "app/map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "backends/gl/font_atlas.h"
#include "backends/gl/png_writer.h"
#include "engine/core/log.h"
#include "engine/nav/path_follower.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collider.h"
#include "engine/nav/path_follower.h"
#include "game/enemy/back_to_main_waypoint.h"
#include "game/enemy/enemy_controller.h"
#include "game/enemy/field_of_view.h"
#include "game/enemy/for_sound_detection.h"
#include "game/enemy/kill_player.h"
#include "game/flow/level_manager.h"
#include "game/player/door.h"
#include "game/player/door_new.h"
#include "game/player/noise_trap.h"
#include "game/player/open_door_morwick.h"
#include "game/player/pick_up.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBackground{250, 248, 242};
constexpr Rgb kFloor{232, 226, 212};
constexpr Rgb kWall{60, 60, 66};
constexpr Rgb kObstacle{168, 122, 80};
constexpr Rgb kHiding{70, 150, 90};
constexpr Rgb kOther{150, 150, 160};
constexpr Rgb kSpawn{0, 110, 255};
constexpr Rgb kMainPath{200, 30, 30};
constexpr Rgb kNoisePath{230, 120, 20};
constexpr Rgb kHearing{240, 170, 40};
constexpr Rgb kReturn{150, 60, 200};
constexpr Rgb kSight{220, 0, 80};
constexpr Rgb kFamily{20, 160, 170};
constexpr Rgb kFrame{120, 80, 40};
constexpr Rgb kItem{30, 30, 30};
constexpr Rgb kInk{20, 20, 24};
constexpr Rgb kStairs{205, 190, 160};
constexpr Rgb kStairLines{120, 105, 80};
constexpr Rgb kRoute{150, 20, 90};

// A key and the doors it opens share a colour.
Rgb key_colour(const std::string& text) {
  // The first word found wins, whatever its place in the text, so the order of the table matters:
  // "MainBlueDoor" comes out blue because "Blue" stands before "Main". The match is
  // case-sensitive.
  static const std::pair<const char*, Rgb> table[] = {
      {"Blue", {40, 90, 230}},    {"Silver", {150, 160, 175}}, {"Yellow", {235, 200, 0}},
      {"Golden", {205, 150, 20}}, {"Gold", {205, 150, 20}},    {"Main", {120, 20, 20}},
  };
  for (const auto& [word, colour] : table)
    if (text.find(word) != std::string::npos) return colour;
  // Grey marks a text that holds none of the key words.
  return {110, 110, 110};
}

// An RGBA image with row 0 at the top. The drawing methods end in blend, which drops pixels
// outside the image, so callers may pass shapes that run over the edge.
class Canvas {
 public:
  // The 255 fill makes each pixel opaque. blend writes only the three colour bytes, so the alpha
  // byte keeps that value up to the PNG.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255) {
    fill_rect(0, 0, w, h, kBackground, 1);
  }
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }

  // Mixes `c` over the pixel by weight `a`: a channel at 250 blended with 60 at 0.3 becomes 250 -
  // 57 = 193. The subtraction is done in int and float, so a darker colour gives a negative step
  // and not a wrapped one.
  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    // A weight over 1 would overshoot the target colour and could leave the 0 to 255 range.
    a = std::min(a, 1.0f);
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
  }
  // `x1` and `y1` are exclusive. The ranges are cut to the image before looping, so a huge
  // rectangle costs no more than the whole image.
  void fill_rect(int x0, int y0, int x1, int y1, Rgb c, float a) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, c, a);
  }
  // Tests each pixel centre by its three barycentric weights. Dividing by the signed area makes
  // both windings work, which matters because seen from above a collider shows top and bottom
  // faces. A centre right on an edge counts as inside, so neighbouring triangles leave no seam.
  void fill_triangle(Vec2 a, Vec2 b, Vec2 c, Rgb col, float alpha) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A vertical face collapses to a line when seen from above; its area of zero would be divided
    // by below.
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
        const float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 >= 0 && w1 >= 0 && w2 >= 0) blend(x, y, col, alpha);
      }
  }
  // The edge fades over one pixel: with r = 5 a pixel centre 4.5 away is painted in full, at 5 by
  // half and at 5.5 not at all.
  void disc(Vec2 c, float r, Rgb col, float alpha) {
    for (int y = static_cast<int>(c.y - r - 1); y <= static_cast<int>(c.y + r + 1); ++y)
      for (int x = static_cast<int>(c.x - r - 1); x <= static_cast<int>(c.x + r + 1); ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - c.x, static_cast<float>(y) + 0.5f - c.y);
        blend(x, y, col, alpha * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
      }
  }
  void ring(Vec2 c, float r, float thick, Rgb col, float alpha) {
    for (int y = static_cast<int>(c.y - r - thick); y <= static_cast<int>(c.y + r + thick); ++y)
      for (int x = static_cast<int>(c.x - r - thick); x <= static_cast<int>(c.x + r + thick); ++x) {
        // Distance from the circle itself, inside or outside. With `thick` 3 a pixel is full up to
        // 1 away from the circle and gone at 2.
        const float d = std::fabs(std::hypot(static_cast<float>(x) + 0.5f - c.x, static_cast<float>(y) + 0.5f - c.y) - r);
        blend(x, y, col, alpha * std::clamp(thick / 2 - d + 0.5f, 0.0f, 1.0f));
      }
  }
  void line(Vec2 a, Vec2 b, float thick, Rgb col, float alpha) {
    const Vec2 d = b - a;
    const float len = std::max(glm::length(d), 1e-4f);
    // Adding one keeps the stamps less than a pixel apart and the divisor above zero, so a segment
    // of no length still leaves a dot. Neighbouring stamps overlap and blend the same pixel
    // several times, so the plan's lines are drawn with alpha 1, where that makes no difference.
    const int steps = static_cast<int>(len) + 1;
    // Stamps along the segment: cheap and even, good enough for plan lines.
    for (int i = 0; i <= steps; ++i) {
      const Vec2 p = a + d * (static_cast<float>(i) / static_cast<float>(steps));
      for (int y = static_cast<int>(p.y - thick); y <= static_cast<int>(p.y + thick); ++y)
        for (int x = static_cast<int>(p.x - thick); x <= static_cast<int>(p.x + thick); ++x) {
          const float dist = std::hypot(static_cast<float>(x) + 0.5f - p.x, static_cast<float>(y) + 0.5f - p.y);
          if (dist <= thick / 2) blend(x, y, col, alpha);
        }
    }
  }
  // Copies glyphs from the font's atlas, with the atlas value as the blend weight, and moves `x`
  // on by each advance. `baseline` is the line the letters stand on, not their top. Without a font
  // it draws nothing, so a plan can still be made.
  void text(engine::FontAtlas* font, int px, float x, float baseline, const std::string& s, Rgb col) {
    if (!font) return;
    for (char ch : s) {
      // Plain char may be signed; without the cast a byte over 127 would ask for a negative
      // character code.
      const engine::GlyphInfo g = font->glyph(static_cast<unsigned char>(ch), px);
      const auto& atlas = font->pixels();
      const int gw = static_cast<int>(g.size.x), gh = static_cast<int>(g.size.y);
      // The atlas coordinates run from 0 to 1; multiplying by the atlas side and rounding gives
      // whole texels.
      const int ax = static_cast<int>(std::lround(g.uv.x * engine::FontAtlas::kSize));
      const int atop = static_cast<int>(std::lround(g.uv.w * engine::FontAtlas::kSize));
      const int abot = static_cast<int>(std::lround(g.uv.y * engine::FontAtlas::kSize));
      const int step = atop >= abot ? -1 : 1;  // which way the atlas rows run from the glyph's top
      const int left = static_cast<int>(std::lround(x + g.offset.x));
      // The glyph's offset counts upward from the baseline and image rows count downward, hence
      // the minus signs. With a baseline of 100, an offset of -3 and a height of 12 the top row is
      // 91.
      const int top = static_cast<int>(std::lround(baseline - g.offset.y - g.size.y));
      for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
          // When the rows run backwards the top edge is exclusive, so reading starts one row
          // before it: edges 20 and 8 give rows 19 down to 8.
          const int row = step < 0 ? atop - 1 - j : atop + j;
          if (row < 0 || row >= engine::FontAtlas::kSize) continue;
          const uint8_t v = atlas[static_cast<size_t>(row) * engine::FontAtlas::kSize + static_cast<size_t>(ax + i)];
          blend(left + i, top + j, col, v / 255.0f);
        }
      x += g.advance;
    }
  }
  // Adds the same advances that text() moves by, so a second text can be placed right after the
  // first. It is 0 without a font.
  float text_width(engine::FontAtlas* font, int px, const std::string& s) {
    float w = 0;
    if (font)
      for (char ch : s) w += font->glyph(static_cast<unsigned char>(ch), px).advance;
    return w;
  }

 private:
  int w_, h_;
  // Four bytes a pixel, row after row from the top, which is the layout handed to the PNG writer.
  std::vector<uint8_t> px_;
};

// One collider as it will be painted. `bottom` and `top` are world heights and decide on which
// floors' plans it appears, so one shape may be painted on several.
struct Shape {
  std::vector<Vec2> tris;  // world x, z; three a triangle
  Rgb colour;
  float alpha;
  int order;  // floors first, walls last
  float bottom = 0, top = 0;
  int kind = 0;  // 0 a solid or volume, 1 a level floor, 2 a flight of stairs
  Vec2 high{0, 0}, low{0, 0};  // stairs: the middle of the top and of the foot
  float width = 0;              // stairs: across the flight
};

// Something drawn as a symbol of fixed pixel size at a point. `at` holds world x and z; `y` is the
// height, used to find its floor.
struct Marker {
  Vec2 at;
  std::string label;
  Rgb colour;
  float y = 0;
};

// Used in two ways: a solid must be at least this tall to count as a wall, and anything that
// starts higher than this above a floor is left off that floor's plan.
constexpr float kCutHeight = 2.0f;
constexpr float kWallThickness = 0.4f;
// Walkable ground no taller than this is a floor; taller, a flight of stairs (a ramp).
constexpr float kFlatFloor = 0.5f;
// A floor level needs this much walkable area (square metres); less is a step or a mat.
constexpr float kFloorArea = 4.0f;

struct Footprint {
  std::vector<Vec2> tris;  // world x, z; three a triangle
  float bottom = 0, top = 0;
  float thickness = 0;  // the smaller side of its bounds seen from above
  float area = 0;       // of the upward faces, seen from above
  // The middles of the highest and of the lowest corners, in world x and z. They matter for ramps,
  // where they give the direction of the flight.
  Vec2 high{0, 0}, low{0, 0};
  float across = 0;  // the width across the line from `low` to `high`
};

// The collider's world triangles seen from above, with its height range.
Footprint footprint(const engine::Collider& c) {
  std::vector<Vec3> v;
  std::vector<int> t;
  c.append_triangles(v, t);
  Footprint f;
  f.tris.reserve(t.size());
  // Start values turned inside out, so that the first corner replaces both. A collider without
  // corners keeps them and has no triangles to paint.
  f.bottom = 1e9f;
  f.top = -1e9f;
  for (const Vec3& p : v) f.bottom = std::min(f.bottom, p.y), f.top = std::max(f.top, p.y);
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (int i : t) {
    const Vec2 p{v[static_cast<size_t>(i)].x, v[static_cast<size_t>(i)].z};
    f.tris.push_back(p);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])], c3 = v[static_cast<size_t>(t[i + 2])];
    // Half the cross product's vertical part is the triangle's area projected on the ground. A
    // flat top of 2 by 3 metres gives two triangles of 3 each, 6 in all, and the underside comes
    // out negative and is skipped, so a slab counts once.
    const float up = glm::cross(b - a, c3 - a).y / 2;  // the face's area seen from above, if it faces up
    if (up > 0) f.area += up;
  }
  f.thickness = f.tris.empty() ? 0 : std::min(hi.x - lo.x, hi.y - lo.y);
  // A ramp's top and foot: the middles of its highest and of its lowest corners.
  Vec2 top_sum{0, 0}, low_sum{0, 0};
  int tops = 0, lows = 0;
  for (const Vec3& p : v) {
    // Corners within 15 cm of the extreme height count, so a top edge whose corners differ
    // slightly in height is still averaged over its whole width.
    if (p.y > f.top - 0.15f) top_sum += Vec2{p.x, p.z}, ++tops;
    if (p.y < f.bottom + 0.15f) low_sum += Vec2{p.x, p.z}, ++lows;
  }
  if (tops && lows) {
    f.high = top_sum / static_cast<float>(tops);
    f.low = low_sum / static_cast<float>(lows);
    const Vec2 along = f.low - f.high;
    // A unit vector at right angles to the slope. When top and foot fall on the same point, as on
    // a plain box, there is no direction to turn, and the x axis stands in to avoid dividing by
    // zero.
    const Vec2 side = glm::length(along) > 1e-4f ? Vec2{-along.y, along.x} / glm::length(along) : Vec2{1, 0};
    float a0 = 1e9f, a1 = -1e9f;
    for (const Vec3& p : v) {
      // The spread of the corners along `side` is the width. A flight running along x whose
      // corners reach from z -0.6 to 0.6 is 1.2 wide.
      const float d = glm::dot(Vec2{p.x, p.z} - f.high, side);
      a0 = std::min(a0, d), a1 = std::max(a1, d);
    }
    f.across = a1 - a0;
  }
  return f;
}

// Drops the height. A world Vec2 in this code therefore holds z in its `y`, which to_px later
// turns upside down for the image.
Vec2 flat(Vec3 p) { return {p.x, p.z}; }

// The floors of a building: the heights of its level walkable ground, highest first, each
// with enough area to stand about on (steps, mats and landings join the nearest).
std::vector<float> floor_levels(const std::vector<std::pair<float, float>>& tops_and_areas) {
  std::vector<std::pair<float, float>> sorted = tops_and_areas;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::pair<float, float>> groups;  // height (of the largest member), area
  std::vector<float> largest;
  for (const auto& [top, area] : sorted) {
    // Sorting makes the last group the nearest one above. The comparison uses the group's present
    // height, which sinks when a larger member joins, so a chain of low steps can end up in one
    // group taller than kFlatFloor.
    if (!groups.empty() && groups.back().first - top < kFlatFloor) {
      if (area > largest.back()) groups.back().first = top, largest.back() = area;
      groups.back().second += area;
      continue;
    }
    groups.push_back({top, area});
    largest.push_back(area);
  }
  std::vector<float> levels;
  for (const auto& [top, area] : groups)
    if (area >= kFloorArea) levels.push_back(top);
  return levels;
}

// The names of the floors, highest first: the largest is the ground floor, the ones under it
// the basement (or basements), the ones over it the upper floors.
std::vector<std::string> floor_names(const std::vector<float>& levels, size_t ground) {
  std::vector<std::string> names(levels.size());
  const size_t below = levels.size() - 1 - ground;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i == ground) names[i] = "ground floor";
    else if (i > ground) names[i] = below == 1 ? "basement" : "basement " + std::to_string(i - ground);
    else names[i] = ground == 1 ? "upper floor" : "floor " + std::to_string(ground - i);
  }
  return names;
}

}  // namespace

// Returns 2 when the request can't be met as given (no output file, an unknown scene, a level out
// of range), 1 when building the scene or writing the image fails, and 0 when the plan is written.
int run_map(const RunOptions& base, const MapOptions& map) {
  if (map.out.empty()) {
    std::fprintf(stderr, "map: give the PNG file to write\n");
    return 2;
  }
  RunOptions o = base;
  o.headless = true;
  o.nosound = true;
  o.temp_data = true;
  o.scene = map.scene;
  o.level = map.level;
  // Set before the Game is made, so that it covers the start-up as well.
  engine::set_log_quiet(true);
  Game game(o);
  engine::World& world = game.world();
  // A name ending in .json passes without being in the build list; if it can't be entered, the
  // failure shows in enter_scene below.
  const bool known = world.scenes().index_of(map.scene) >= 0 || map.scene.ends_with(".json");
  if (!known) {
    std::fprintf(stderr, "map: there is no scene '%s' in the build list\n", map.scene.c_str());
    return 2;
  }
  if (!game.enter_scene(map.scene, map.level, "")) {
    std::fprintf(stderr, "map: the scene '%s' could not be built\n", map.scene.c_str());
    return 1;
  }

  // The level's own objects are off until its run starts: switch on this level's root only, as
  // the level manager would, so that its items and spawn point show and no other level's do.
  const engine::Object* spawn = nullptr;
  std::string level_text;
  if (auto* manager = world.find_object_of_type<LevelManager>(true)) {
    const int count = static_cast<int>(manager->Levels.size());
    // Levels are counted from 1. The check must come before the subtraction, since level 0 would
    // turn into a huge index.
    if (map.level < 1 || map.level > count) {
      std::fprintf(stderr, "map: level %d is out of range: the scene '%s' has levels 1 to %d\n", map.level,
                   map.scene.c_str(), count);
      return 2;
    }
    const Level_Data& data = manager->Levels[static_cast<size_t>(map.level - 1)];
    for (const Level_Data& other : manager->Levels)
      if (auto* root = other.LevelObject.get(); root && root != data.LevelObject.get()) root->set_active(false);
    if (auto* root = data.LevelObject.get()) {
      root->set_active(true);
    }
    spawn = data.SpawnPoint.get();
    char buf[96];
    if (data.isTimeBased)
      std::snprintf(buf, sizeof buf, "objective %d, %g s", data.Objective, static_cast<double>(data.LevelTime));
    else
      std::snprintf(buf, sizeof buf, "objective %d, no time limit", data.Objective);
    level_text = buf;
  } else if (map.level != 1) {
    std::fprintf(stderr, "map: the scene '%s' has no levels; only --level 1 can be drawn\n", map.scene.c_str());
    return 2;
  } else {
    // Without a level list the player starts where the scene puts the player.
    spawn = world.find_with_tag("Player");
  }

  const engine::BuildConfig& build = world.build();
  // Checks both ends of the range, so an object on a layer that the build doesn't list can't read
  // outside the table.
  auto layer_name = [&](int layer) -> std::string {
    return layer >= 0 && static_cast<size_t>(layer) < build.layers.size() ? build.layers[static_cast<size_t>(layer)] : "";
  };

  enum class Route { Main, Noise, Other };
  struct PathLine {
    std::vector<Vec3> points;
    Route route;
    std::string name;
  };
  std::vector<Shape> shapes;
  std::vector<Marker> items, doors, family, frames, morwick;
  std::vector<PathLine> paths;
  // Runs parallel to `paths`: both get one entry at the same time, so index i means the same path
  // in both. It keeps the pointers needed to recognise the followed path once the walk is over.
  std::vector<const engine::Path*> path_components;
  const engine::Path* followed = nullptr;  // the path Morwick walks as the level starts
  int hearing = 0, returning = 0;
  std::vector<std::pair<Marker, float>> sight;
  std::vector<std::pair<float, float>> floor_tops;  // level walkable ground: height, area

  world.each_object([&](engine::Object& obj) {
    if (!obj.active_in_hierarchy()) return;
    const std::string layer = layer_name(obj.layer());
    const std::string& tag = obj.tag();
    const bool is_door = obj.get_component<Door>() || obj.get_component<DoorNew>();
    // Each enabled collider becomes a shape of its own, so the hearing and return counts are of
    // colliders, not of objects.
    for (engine::Collider* c : obj.get_components<engine::Collider>()) {
      if (!c->enabled()) continue;
      Footprint f = footprint(*c);
      // Starts as "other solid"; the branches below change what differs. The triangles are moved
      // out here, so from now on only the plain numbers of `f` may be read.
      Shape s{std::move(f.tris), kOther, 0.9f, 2, f.bottom, f.top};
      // The two volume kinds are tested before the trigger test, so they are drawn even when they
      // are triggers. Order 4 puts them over the walls, and the low alpha lets the plan show
      // through.
      if (obj.get_component<forSoundDetection>()) s.colour = kHearing, s.alpha = 0.3f, s.order = 4, ++hearing;
      else if (obj.get_component<backtoMainWayPointMorwick>()) s.colour = kReturn, s.alpha = 0.3f, s.order = 4, ++returning;
      else if (c->is_trigger) continue;
      else if (layer == "Walkable") {
        s.colour = kFloor, s.alpha = 1, s.order = 0, s.kind = 1;
        // A slab 0.2 m high is floor, a ramp rising 3 m is stairs. Only the flat kind is noted in
        // `floor_tops`, so the top of a ramp can't create a floor of its own.
        if (f.top - f.bottom > kFlatFloor) {
          s.kind = 2, s.colour = kStairs, s.order = 1, s.high = f.high, s.low = f.low, s.width = f.across;
        } else {
          floor_tops.push_back({f.top, f.area});
        }
      }
      else if (layer == "Hiding") s.colour = kHiding;
      else if (layer == "Obstacle" || layer == "Default") {
        // Walls and furniture share the obstacle layer; a wall is thin and runs past the head.
        const bool wall = f.top - f.bottom >= kCutHeight && f.thickness <= kWallThickness;
        s.colour = wall ? kWall : kObstacle, s.alpha = 1, s.order = wall ? 3 : 2;
      }
      else if (layer != "Interactable" || is_door) continue;  // the player, Morwick, doors: markers
      shapes.push_back(std::move(s));
    }
    const Vec3 at3 = obj.transform().position();
    const Vec2 at = flat(at3);
    // A door's key shows in its own name, its frame's or its lock's tag (BlueDoorFrame/Door).
    const std::string door_name = obj.name() + (obj.parent() ? obj.parent()->name() : "");
    if (auto* d = obj.get_component<Door>()) doors.push_back({at, d->NameTagLock, key_colour(d->NameTagLock + door_name), at3.y});
    else if (obj.get_component<DoorNew>()) doors.push_back({at, door_name, key_colour(door_name), at3.y});
    if (obj.get_component<FieldOfView>()) {
      morwick.push_back({at, "Morwick", kSight, at3.y});
      // Only the pointer is kept here. The walk may reach her before or after the path object, so
      // marking the main route waits until it has ended.
      if (auto* follower = obj.get_component<engine::PathFollower>()) followed = follower->path.get();
    }
    if (obj.get_component<PickUp>() || tag == "WoodPlank" || tag == "RedWire" || tag == "GreenWire" ||
        tag == "CodePaper")
      items.push_back({at, tag.empty() || tag == "Untagged" ? obj.name() : tag, key_colour(tag), at3.y});
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    if (tag.rfind("FAMILY", 0) == 0) family.push_back({at, tag, kFamily, at3.y});
    if (tag.rfind("Frame", 0) == 0) frames.push_back({at, tag, kFrame, at3.y});
    if (auto* p = obj.get_component<engine::Path>()) {
      const Route route = obj.name().find("Noise") != std::string::npos ? Route::Noise : Route::Other;
      paths.push_back({p->waypoints(), route, obj.name()});
      path_components.push_back(p);
    }
    // A radius of zero or less gives no ring and no line in the list.
    if (auto* f = obj.get_component<FieldOfView>(); f && f->viewRadius > 0) sight.push_back({{at, "", kSight, at3.y}, f->viewRadius});
  });
  // Morwick's route as the level starts is the main one; without her, the one named so.
  for (size_t i = 0; i < paths.size(); ++i)
    if (followed ? path_components[i] == followed : paths[i].name.find("Main") != std::string::npos)
      paths[i].route = Route::Main;

  // The floors, highest first; a scene without level walkable ground is drawn as one.
  std::vector<float> levels = floor_levels(floor_tops);
  const bool storeys = !levels.empty();
  if (!storeys) levels.push_back(0);
  size_t ground = 0;
  {
    // Adds up the walkable area near each level again, because floor_levels returns only heights.
    // Starting below zero lets the first level win even without any area, and on a tie the higher
    // floor is kept.
    float most = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      float area = 0;
      for (const auto& [top, a] : floor_tops)
        if (std::fabs(top - levels[i]) < kFlatFloor) area += a;
      if (area > most) most = area, ground = i;
    }
  }
  const std::vector<std::string> names = floor_names(levels, ground);
  const size_t floors = levels.size();
  // A thing stands on the highest floor at or below it (a little below counts: a foot on a step).
  auto floor_of = [&](float y) {
    for (size_t i = 0; i < floors; ++i)
      if (y >= levels[i] - kFlatFloor) return i;
    return floors - 1;
  };
  // What a floor's plan shows: its floors and what stands on them up to standing height; stairs
  // on both floors they join; nothing that lies under the floor (the ceiling below).
  auto on_floor = [&](const Shape& s, size_t i) {
    const float level = levels[i];
    if (s.kind == 1) return !storeys || std::fabs(s.top - level) < kFlatFloor;
    // Leaves out what hangs above the cut: over a floor at 0, a shelf that starts at 2.3 is not
    // drawn.
    if (s.bottom > level + kCutHeight) return false;
    if (!storeys) return true;
    // A flight from 0 to 3 passes for both floors, since its top may lie up to half a metre under
    // the level. Other solids must rise 2 cm above it, which drops a ceiling whose top is flush
    // with the floor.
    return s.top > level + (s.kind == 2 ? -kFlatFloor : 0.02f);
  };

  // The plans' bounds, each floor's own; one scale for all of them.
  std::vector<Vec2> lo(floors, Vec2{1e9f, 1e9f}), hi(floors, Vec2{-1e9f, -1e9f});
  auto grow = [&](size_t i, Vec2 p) {
    lo[i] = glm::min(lo[i], p);
    hi[i] = glm::max(hi[i], p);
  };
  for (const Shape& s : shapes)
    for (size_t i = 0; i < floors; ++i)
      if (on_floor(s, i))
        for (Vec2 p : s.tris) grow(i, p);
  // Morwick's marker and the sight rings don't widen the bounds, so a large radius can't shrink
  // the plan; what sticks out of the image is clipped by the Canvas.
  for (const auto* list : {&items, &doors, &family, &frames})
    for (const Marker& m : *list) grow(floor_of(m.y), m.at);
  for (const PathLine& p : paths)
    for (Vec3 w : p.points) grow(floor_of(w.y), flat(w));
  if (spawn) grow(floor_of(spawn->transform().position().y), flat(spawn->transform().position()));
  std::vector<size_t> shown;  // the floors with anything on them, highest first
  for (size_t i = 0; i < floors; ++i)
    if (lo[i].x <= hi[i].x) shown.push_back(i);
  // Keeps one plan even for an empty scene. Its size of zero is raised to 1 m below, so the scale
  // stays finite.
  if (shown.empty()) {
    shown.push_back(0);
    lo[0] = hi[0] = {0, 0};
  }

  // The plans fill the square left of the legend with a margin: several floors stand one under
  // the other, or side by side, whichever draws them larger.
  const int size = map.size;
  // For a size of 1000 this gives a legend of 240, margins of 40, and 680 by 880 for the plans;
  // the 40 taken from the height is room for the title.
  const float legend_w = static_cast<float>(size) * 0.24f;
  const float margin = static_cast<float>(size) * 0.04f;
  const float plan_w = static_cast<float>(size) - legend_w - 2 * margin;
  const float plan_h = static_cast<float>(size) - 2 * margin - 40;
  const bool titled = shown.size() > 1;
  const float title_h = titled ? 26.0f : 0.0f;  // a floor's name over its plan
  const float gap = 1.5f;                         // metres between two plans
  // Plans one under the other share their east-west extent, plans side by side their
  // north-south one, so that what stands above something (the two ends of a flight) lines up.
  auto aligned = [&](bool stacked) {
    std::vector<Vec2> l = lo, h = hi;
    Vec2 all_lo{1e9f, 1e9f}, all_hi{-1e9f, -1e9f};
    for (size_t i : shown) all_lo = glm::min(all_lo, lo[i]), all_hi = glm::max(all_hi, hi[i]);
    for (size_t i : shown) {
      if (stacked) l[i].x = all_lo.x, h[i].x = all_hi.x;
      else l[i].y = all_lo.y, h[i].y = all_hi.y;
    }
    return std::pair{l, h};
  };
  // Measures an arrangement in metres, with gaps only between plans. Floors of 10 by 8 and 6 by 5,
  // the smaller lying within the larger, need 10 by 14.5 stacked and 17.5 by 8 side by side.
  auto spans = [&](bool stacked, float& total_w, float& total_h) {
    total_w = total_h = 0;
    const auto [l, h] = aligned(stacked);
    for (size_t n = 0; n < shown.size(); ++n) {
      const Vec2 span = glm::max(h[shown[n]] - l[shown[n]], Vec2{1, 1});
      const float g = n ? gap : 0;
      if (stacked) total_w = std::max(total_w, span.x), total_h += span.y + g;
      else total_w += span.x + g, total_h = std::max(total_h, span.y);
    }
  };
  float sw = 0, sh = 0, rw = 0, rh = 0;
  spans(true, sw, sh);
  spans(false, rw, rh);
  const float titles = title_h * static_cast<float>(shown.size());
  // Titles have a fixed pixel height, so they come off before dividing: once for each plan when
  // stacked, once in all for a row. In 680 by 880 pixels the two floors above get about 57 pixels
  // a metre stacked and 39 in a row, so they are stacked.
  const float stacked_scale = std::min(plan_w / sw, (plan_h - titles) / sh);
  const float row_scale = std::min(plan_w / rw, (plan_h - title_h) / rh);
  const bool stacked = stacked_scale >= row_scale;
  const float scale = stacked ? stacked_scale : row_scale;
  // From here on the bounds fit the chosen arrangement; to_px and the origins depend on it.
  std::tie(lo, hi) = aligned(stacked);
  const float used_w = (stacked ? sw : rw) * scale, used_h = (stacked ? sh : rh) * scale + (stacked ? titles : title_h);
  std::vector<Vec2> origins(floors, Vec2{0, 0});  // each plan's top left corner, pixels
  {
    // The top left corner of the centred block of plans, moved down by 30 to clear the title. It
    // then steps from plan to plan while each origin is noted.
    Vec2 at{margin + (plan_w - used_w) / 2, margin + 30 + (plan_h - used_h) / 2};
    for (size_t n = 0; n < shown.size(); ++n) {
      const Vec2 span = glm::max(hi[shown[n]] - lo[shown[n]], Vec2{1, 1});
      // The origin lies under the strip for the floor's name, which is written 8 pixels above it.
      origins[shown[n]] = at + Vec2{0, title_h};
      if (stacked) at.y += span.y * scale + title_h + gap * scale;
      else at.x += span.x * scale + gap * scale;
    }
  }
  // North (+z) up, east (+x) right.
  size_t drawing = 0;
  auto to_px = [&](Vec2 w) {
    // Measures down from the northern edge, which turns z over. With an origin of (100, 80), 50
    // pixels a metre, a western edge at -4 and a northern one at 6, the point (0, 4) lands on
    // (300, 180).
    return Vec2{origins[drawing].x + (w.x - lo[drawing].x) * scale, origins[drawing].y + (hi[drawing].y - w.y) * scale};
  };

  Canvas canvas(size, size);
  std::string font_error;
  // The plan doesn't depend on the font: with a null one the Canvas leaves out the writing and the
  // rest is drawn.
  std::unique_ptr<engine::FontAtlas> font = engine::FontAtlas::load(
      (std::filesystem::path(o.content_dir) / "assets" / "fonts" / "DejaVuSans.ttf").string(), font_error);
  // Stable, so shapes of equal order keep the order of the walk and overlaps come out the same way
  // for the same walk.
  std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.order < b.order; });
  auto label = [&](Vec2 p, const std::string& s) {
    canvas.text(font.get(), 12, p.x + 9, p.y + 4, s, kInk);
  };
  for (size_t floor : shown) {
    drawing = floor;
    if (titled)
      canvas.text(font.get(), 16, origins[floor].x, origins[floor].y - 8, names[floor], kInk);
    for (const Shape& s : shapes) {
      if (!on_floor(s, floor)) continue;
      // Adding 2 to `i` instead of taking 2 from the size keeps an empty list from wrapping round.
      for (size_t i = 0; i + 2 < s.tris.size(); i += 3)
        canvas.fill_triangle(to_px(s.tris[i]), to_px(s.tris[i + 1]), to_px(s.tris[i + 2]), s.colour, s.alpha);
    }
    for (const auto& [m, r] : sight)
      if (floor_of(m.y) == floor) canvas.ring(to_px(m.at), r * scale, 3, kSight, 0.9f);
    for (const PathLine& p : paths) {
      const Rgb col = p.route == Route::Main ? kMainPath : p.route == Route::Noise ? kNoisePath : kRoute;
      // True for the other routes as well as the main one; only noise paths are drawn thinner.
      const bool main = p.route != Route::Noise;
      for (size_t i = 0; i + 1 < p.points.size(); ++i)
        if (floor_of(p.points[i].y) == floor || floor_of(p.points[i + 1].y) == floor)
          canvas.line(to_px(flat(p.points[i])), to_px(flat(p.points[i + 1])), main ? 3.f : 2.f, col, 1);
      for (Vec3 w : p.points)
        if (floor_of(w.y) == floor) canvas.disc(to_px(flat(w)), main ? 5.f : 4.f, col, 1);
    }
    // Over the routes: a flight's treads, and an arrow pointing down it (on the floor at its
    // foot, up it).
    for (const Shape& s : shapes) {
      if (s.kind != 2 || !on_floor(s, floor)) continue;
      const Vec2 along = s.low - s.high;
      const float length = glm::length(along);
      if (length < 1e-3f) continue;
      const Vec2 dir = along / length, side{-dir.y, dir.x};
      // About one tread for each 30 cm seen from above. A flight of 3 m gives 10, so 9 lines,
      // since none is drawn at the two ends.
      const int treads = std::max(3, static_cast<int>(std::lround(length / 0.3f)));
      for (int t = 1; t < treads; ++t) {
        const Vec2 mid = s.high + dir * (length * static_cast<float>(t) / static_cast<float>(treads));
        canvas.line(to_px(mid - side * (s.width / 2)), to_px(mid + side * (s.width / 2)), 1.5f, kStairLines, 1);
      }
      // For a flight from 0 to 3, the plan at 3 finds the top within half a metre and says "down";
      // the plan at 0 finds it far above and says "up".
      const bool down = s.top < levels[floor] + kFlatFloor;  // it rises no higher: it leads down from here
      const Vec2 from = down ? s.high + dir * (length * 0.15f) : s.low - dir * (length * 0.15f);
      const Vec2 to = down ? s.low - dir * (length * 0.2f) : s.high + dir * (length * 0.2f);
      const Vec2 a = to_px(from), b = to_px(to);
      // Taken from the pixel points rather than from `dir`, because the image has north upward and
      // the world direction would point the wrong way.
      const Vec2 d = glm::normalize(b - a), n{-d.y, d.x};
      // The shaft stops 10 pixels short of the tip and the head is 14 long, so they overlap
      // without the shaft blunting the point.
      canvas.line(a, b - d * 10.f, 3, kInk, 1);
      canvas.fill_triangle(b, b - d * 14.f + n * 7.f, b - d * 14.f - n * 7.f, kInk, 1);
      label(to_px(s.high + dir * (length * 0.5f) + side * (s.width / 2)), down ? "down" : "up");
    }
    for (const Marker& m : doors) {
      if (floor_of(m.y) != floor) continue;
      const Vec2 p = to_px(m.at);
      // The larger dark square leaves a border of 2 pixels round the coloured one, which keeps
      // pale key colours visible on the floor. The size is in pixels and doesn't follow the scale.
      canvas.fill_rect(static_cast<int>(p.x) - 7, static_cast<int>(p.y) - 7, static_cast<int>(p.x) + 7,
                       static_cast<int>(p.y) + 7, kInk, 1);
      canvas.fill_rect(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 5, static_cast<int>(p.x) + 5,
                       static_cast<int>(p.y) + 5, m.colour, 1);
    }
    for (const Marker& m : frames) {
      if (floor_of(m.y) != floor) continue;
      const Vec2 p = to_px(m.at);
      canvas.fill_rect(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 4, static_cast<int>(p.x) + 5,
                       static_cast<int>(p.y) + 4, m.colour, 1);
      label(p, m.label);
    }
    for (const Marker& m : morwick) {
      if (floor_of(m.y) != floor) continue;
      canvas.disc(to_px(m.at), 10, kInk, 1);
      canvas.disc(to_px(m.at), 8, m.colour, 1);
      label(to_px(m.at), m.label);
    }
    for (const Marker& m : family) {
      if (floor_of(m.y) != floor) continue;
      canvas.disc(to_px(m.at), 8, kInk, 1);
      canvas.disc(to_px(m.at), 6, m.colour, 1);
      label(to_px(m.at), m.label);
    }
    for (const Marker& m : items) {
      if (floor_of(m.y) != floor) continue;
      const Vec2 p = to_px(m.at);
      canvas.fill_triangle(p + Vec2{0, -9}, p + Vec2{8, 6}, p + Vec2{-8, 6}, kInk, 1);
      canvas.fill_triangle(p + Vec2{0, -6}, p + Vec2{5, 4}, p + Vec2{-5, 4}, m.colour, 1);
      label(p, m.label);
    }
    if (spawn && floor_of(spawn->transform().position().y) == floor) {
      const Vec2 p = to_px(flat(spawn->transform().position()));
      Vec2 f = flat(spawn->transform().forward());
      // Flattening a direction that points straight up or down leaves nothing to normalise; north
      // is used then.
      f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec2{0, 1};
      const Vec2 dir{f.x, -f.y};  // image y runs south
      canvas.disc(p, 11, kSpawn, 1);
      canvas.line(p, p + dir * 30.f, 4, kSpawn, 1);
      const Vec2 side{-dir.y, dir.x};
      canvas.fill_triangle(p + dir * 40.f, p + dir * 26.f + side * 8.f, p + dir * 26.f - side * 8.f, kSpawn, 1);
    }
  }

  // Title, scale bar and legend.
  char title[160];
  std::snprintf(title, sizeof title, "%s, level %d", map.scene.c_str(), map.level);
  canvas.text(font.get(), 20, margin, margin + 10, title, kInk);
  // Starts 16 pixels after the end of the title, measured with the same font size that drew it.
  if (!level_text.empty())
    canvas.text(font.get(), 14, margin + canvas.text_width(font.get(), 20, title) + 16, margin + 10, level_text, kInk);
  // The list rises, so the last length that fits in a quarter of the plan's width wins. At 57
  // pixels a metre and a width of 680, 2 m takes 114 of the 170 allowed and 5 m would take 285, so
  // the bar is 2 m.
  float metres = 1;
  for (float m : {1.f, 2.f, 5.f, 10.f, 20.f, 50.f, 100.f})
    if (m * scale <= plan_w / 4) metres = m;
  const float bar_y = static_cast<float>(size) - margin / 2 - 6;
  canvas.fill_rect(static_cast<int>(margin), static_cast<int>(bar_y), static_cast<int>(margin + metres * scale),
                   static_cast<int>(bar_y) + 6, kInk, 1);
  char bar[32];
  std::snprintf(bar, sizeof bar, "%g m", static_cast<double>(metres));
  canvas.text(font.get(), 14, margin + metres * scale + 8, bar_y + 7, bar, kInk);

  const float lx = static_cast<float>(size) - legend_w;
  // `ly` is the baseline of the current row; the swatches are placed relative to it so that they
  // sit level with the words.
  float ly = margin + 40;
  struct Entry {
    const char* text;
    Rgb colour;
    int kind;  // 0 box, 1 line, 2 ring, 3 dot
  };
  const Entry legend[] = {
      {"wall", kWall, 0},           {"furniture (obstacle)", kObstacle, 0}, {"hiding place", kHiding, 0},
      {"floor", kFloor, 0},         {"stairs (arrow: down)", kStairs, 0}, {"other solid", kOther, 0},
      {"door (key colour)", key_colour("Blue"), 0}, {"spawn and facing", kSpawn, 3},
      {"item (key colour)", kItem, 3}, {"family member", kFamily, 3}, {"picture frame", kFrame, 0},
      {"main path", kMainPath, 1},  {"other route", kRoute, 1},    {"noise path", kNoisePath, 1},
      {"hearing volume", kHearing, 0}, {"return volume", kReturn, 0},    {"Morwick, sight radius", kSight, 2},
  };
  canvas.text(font.get(), 16, lx, ly, "Legend", kInk);
  ly += 12;
  for (const Entry& e : legend) {
    ly += 22;
    const int x = static_cast<int>(lx), y = static_cast<int>(ly);
    switch (e.kind) {
      case 0: canvas.fill_rect(x, y - 12, x + 16, y + 2, e.colour, 1); break;
      case 1: canvas.line({lx, ly - 5}, {lx + 16, ly - 5}, 3, e.colour, 1); break;
      case 2: canvas.ring({lx + 8, ly - 5}, 7, 2, e.colour, 1); break;
      default: canvas.disc({lx + 8, ly - 5}, 7, e.colour, 1); break;
    }
    canvas.text(font.get(), 13, lx + 24, ly, e.text, kInk);
  }

  std::string error;
  // The width and height must be those the canvas was made with, as the pixel array carries no
  // size of its own.
  if (!engine::write_png(map.out, size, size, canvas.pixels(), error)) {
    std::fprintf(stderr, "map: cannot write %s: %s\n", map.out.c_str(), error.c_str());
    return 1;
  }
  if (map.list) {
    // What the plan shows, as text: the level tables are made from it. With more than one
    // floor each thing says which it is on.
    auto where = [&](float y) { return titled ? " (" + names[floor_of(y)] + ")" : std::string(); };
    if (!level_text.empty()) std::printf("level %d: %s\n", map.level, level_text.c_str());
    if (titled)
      for (size_t floor : shown) std::printf("floor %s at %.2f m\n", names[floor].c_str(), static_cast<double>(levels[floor]));
    if (spawn) {
      const Vec3 at = spawn->transform().position();
      const Vec3 f = spawn->transform().forward();
      // With x first, the angle is 0 at north and grows clockwise to 90 at east. Facing west gives
      // -90, which is printed as 270.
      const double heading = std::atan2(static_cast<double>(f.x), static_cast<double>(f.z)) * 180 / 3.14159265358979;
      std::printf("spawn %s at %.2f %.2f heading %.0f%s\n", spawn->name().c_str(), static_cast<double>(at.x),
                  static_cast<double>(at.z), heading < 0 ? heading + 360 : heading, where(at.y).c_str());
    }
    for (const Shape& s : shapes) {
      // Flights are listed only when several plans are shown, because the line names the floors at
      // both ends.
      if (s.kind != 2 || !titled) continue;
      const size_t up = floor_of(s.top), down = floor_of(s.bottom);
      std::printf("stairs from %.2f %.2f (%s) down to %.2f %.2f (%s)\n", static_cast<double>(s.high.x),
                  static_cast<double>(s.high.y), names[up].c_str(), static_cast<double>(s.low.x),
                  static_cast<double>(s.low.y), names[down].c_str());
    }
    auto list = [&](const char* kind, const std::vector<Marker>& ms) {
      for (const Marker& m : ms)
        std::printf("%s %s at %.2f %.2f%s\n", kind, m.label.c_str(), static_cast<double>(m.at.x), static_cast<double>(m.at.y),
                    where(m.y).c_str());
    };
    list("item", items);
    list("door", doors);
    list("family", family);
    list("frame", frames);
    list("morwick", morwick);
    for (const PathLine& p : paths) {
      std::string on;
      if (titled) {
        // Collects each floor the path touches once. Sorting the indexes afterwards puts the names
        // from the highest floor down, whatever the direction of the path.
        std::vector<size_t> seen;
        for (Vec3 w : p.points)
          if (std::find(seen.begin(), seen.end(), floor_of(w.y)) == seen.end()) seen.push_back(floor_of(w.y));
        std::sort(seen.begin(), seen.end());
        for (size_t i = 0; i < seen.size(); ++i) on += (i ? ", " : " (") + names[seen[i]];
        if (!seen.empty()) on += ")";
      }
      std::printf("path %s: %zu waypoints%s%s\n", p.name.c_str(), p.points.size(),
                  p.route == Route::Main ? " (main)" : "", on.c_str());
    }
    for (const auto& [m, r] : sight) std::printf("sight radius %.1f m\n", static_cast<double>(r));
    std::printf("hearing volumes %d, return volumes %d\n", hearing, returning);
    // What the level set up for the night: which doors stand open, Morwick's round and senses,
    // the noise traps.
    world.each_object([&](engine::Object& obj) {
      if (!obj.active_in_hierarchy()) return;
      if (const auto* d = obj.get_component<DoorNew>(); d && d->enabled())
        std::printf("door state %s%s %s\n", obj.name().c_str(), obj.parent() ? obj.parent()->name().c_str() : "",
                    d->open ? "open" : "shut");
      if (const auto* trap = obj.get_component<NoiseTrap>()) {
        const Vec3 at = obj.transform().position();
        const engine::Path* toward = trap->noisePath.get();
        std::printf("trap %s at %.2f %.2f, heard along %s\n", obj.name().c_str(), static_cast<double>(at.x),
                    static_cast<double>(at.z), toward ? toward->object().name().c_str() : "nothing");
      }
      if (const auto* enemy = obj.get_component<EnemyController>()) {
        const auto* follower = obj.get_component<engine::PathFollower>();
        const engine::Path* round = follower ? follower->path.get() : nullptr;
        std::printf("round %s\n", round ? round->object().name().c_str() : "none");
        std::printf("chase radius %.1f m\n", static_cast<double>(enemy->radiuToSearch));
        // The opener is looked for below the enemy as well; a missing one and a disabled one both
        // read "off".
        const auto* opener = obj.get_component_in_children<OpenDoorMorwick>(true);
        std::printf("door opener %s\n", opener && opener->enabled() ? "on" : "off");
      }
      if (const auto* eyes = obj.get_component<KillPlayer>())
        std::printf("view cone %.1f m, %.0f degrees\n", static_cast<double>(eyes->viewRadius),
                    static_cast<double>(eyes->viewAngle));
    });
  }
  // Counts a shape once for each plan it appears on, so a flight between two floors adds two. The
  // item, door and path counts below are of single things.
  size_t drawn_shapes = 0;
  for (const Shape& s : shapes)
    for (size_t floor : shown) drawn_shapes += on_floor(s, floor) ? 1 : 0;
  std::printf("%s: plan of %s level %d, %zu floors, %zu shapes, %zu items, %zu doors, %zu paths\n", map.out.c_str(),
              map.scene.c_str(), map.level, shown.size(), drawn_shapes, items.size(), doors.size(), paths.size());
  return 0;
}

}  // namespace app
