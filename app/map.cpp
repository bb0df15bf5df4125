#include "app/map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "backends/gl/font_atlas.h"
#include "backends/gl/png_writer.h"
#include "engine/core/log.h"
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

// A key and the doors it opens share a colour.
Rgb key_colour(const std::string& text) {
  static const std::pair<const char*, Rgb> table[] = {
      {"Blue", {40, 90, 230}},    {"Silver", {150, 160, 175}}, {"Yellow", {235, 200, 0}},
      {"Golden", {205, 150, 20}}, {"Gold", {205, 150, 20}},    {"Main", {120, 20, 20}},
  };
  for (const auto& [word, colour] : table)
    if (text.find(word) != std::string::npos) return colour;
  return {110, 110, 110};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255) {
    fill_rect(0, 0, w, h, kBackground, 1);
  }
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }

  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    a = std::min(a, 1.0f);
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
  }
  void fill_rect(int x0, int y0, int x1, int y1, Rgb c, float a) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, c, a);
  }
  void fill_triangle(Vec2 a, Vec2 b, Vec2 c, Rgb col, float alpha) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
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
        const float d = std::fabs(std::hypot(static_cast<float>(x) + 0.5f - c.x, static_cast<float>(y) + 0.5f - c.y) - r);
        blend(x, y, col, alpha * std::clamp(thick / 2 - d + 0.5f, 0.0f, 1.0f));
      }
  }
  void line(Vec2 a, Vec2 b, float thick, Rgb col, float alpha) {
    const Vec2 d = b - a;
    const float len = std::max(glm::length(d), 1e-4f);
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
  void text(engine::FontAtlas* font, int px, float x, float baseline, const std::string& s, Rgb col) {
    if (!font) return;
    for (char ch : s) {
      const engine::GlyphInfo g = font->glyph(static_cast<unsigned char>(ch), px);
      const auto& atlas = font->pixels();
      const int gw = static_cast<int>(g.size.x), gh = static_cast<int>(g.size.y);
      const int ax = static_cast<int>(std::lround(g.uv.x * engine::FontAtlas::kSize));
      const int atop = static_cast<int>(std::lround(g.uv.w * engine::FontAtlas::kSize));
      const int abot = static_cast<int>(std::lround(g.uv.y * engine::FontAtlas::kSize));
      const int step = atop >= abot ? -1 : 1;  // which way the atlas rows run from the glyph's top
      const int left = static_cast<int>(std::lround(x + g.offset.x));
      const int top = static_cast<int>(std::lround(baseline - g.offset.y - g.size.y));
      for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
          const int row = step < 0 ? atop - 1 - j : atop + j;
          if (row < 0 || row >= engine::FontAtlas::kSize) continue;
          const uint8_t v = atlas[static_cast<size_t>(row) * engine::FontAtlas::kSize + static_cast<size_t>(ax + i)];
          blend(left + i, top + j, col, v / 255.0f);
        }
      x += g.advance;
    }
  }
  float text_width(engine::FontAtlas* font, int px, const std::string& s) {
    float w = 0;
    if (font)
      for (char ch : s) w += font->glyph(static_cast<unsigned char>(ch), px).advance;
    return w;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

struct Shape {
  std::vector<Vec2> tris;  // world x, z; three a triangle
  Rgb colour;
  float alpha;
  int order;  // floors first, walls last
};

struct Marker {
  Vec2 at;
  std::string label;
  Rgb colour;
};

constexpr float kCutHeight = 2.0f;
constexpr float kWallThickness = 0.4f;

struct Footprint {
  std::vector<Vec2> tris;  // world x, z; three a triangle
  float bottom = 0, top = 0;
  float thickness = 0;  // the smaller side of its bounds seen from above
};

// The collider's world triangles seen from above, with its height range.
Footprint footprint(const engine::Collider& c) {
  std::vector<Vec3> v;
  std::vector<int> t;
  c.append_triangles(v, t);
  Footprint f;
  f.tris.reserve(t.size());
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
  f.thickness = f.tris.empty() ? 0 : std::min(hi.x - lo.x, hi.y - lo.y);
  return f;
}

Vec2 flat(Vec3 p) { return {p.x, p.z}; }

}  // namespace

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
  engine::set_log_quiet(true);
  Game game(o);
  engine::World& world = game.world();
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
  auto layer_name = [&](int layer) -> std::string {
    return layer >= 0 && static_cast<size_t>(layer) < build.layers.size() ? build.layers[static_cast<size_t>(layer)] : "";
  };

  std::vector<Shape> shapes;
  std::vector<Marker> items, doors, family, frames, morwick;
  std::vector<std::pair<std::vector<Vec2>, bool>> paths;  // waypoints, main
  std::vector<std::string> path_names;
  int hearing = 0, returning = 0;
  std::vector<std::pair<Vec2, float>> sight;
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  auto grow = [&](Vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };

  world.each_object([&](engine::Object& obj) {
    if (!obj.active_in_hierarchy()) return;
    const std::string layer = layer_name(obj.layer());
    const std::string& tag = obj.tag();
    const bool is_door = obj.get_component<Door>() || obj.get_component<DoorNew>();
    for (engine::Collider* c : obj.get_components<engine::Collider>()) {
      if (!c->enabled()) continue;
      Footprint f = footprint(*c);
      // A plan is cut at standing height: ceilings, lintels and lamps above the head are left out.
      if (f.bottom > kCutHeight) continue;
      Shape s{std::move(f.tris), kOther, 0.9f, 2};
      if (obj.get_component<forSoundDetection>()) s.colour = kHearing, s.alpha = 0.3f, s.order = 4, ++hearing;
      else if (obj.get_component<backtoMainWayPointMorwick>()) s.colour = kReturn, s.alpha = 0.3f, s.order = 4, ++returning;
      else if (c->is_trigger) continue;
      else if (layer == "Walkable") s.colour = kFloor, s.alpha = 1, s.order = 0;
      else if (layer == "Hiding") s.colour = kHiding;
      else if (layer == "Obstacle" || layer == "Default") {
        // Walls and furniture share the obstacle layer; a wall is thin and runs past the head.
        const bool wall = f.top - f.bottom >= kCutHeight && f.thickness <= kWallThickness;
        s.colour = wall ? kWall : kObstacle, s.alpha = 1, s.order = wall ? 3 : 2;
      }
      else if (layer != "Interactable" || is_door) continue;  // the player, Morwick, doors: markers
      for (Vec2 p : s.tris) grow(p);
      shapes.push_back(std::move(s));
    }
    const Vec2 at = flat(obj.transform().position());
    // A door's key shows in its own name, its frame's or its lock's tag (BlueDoorFrame/Door).
    const std::string door_name = obj.name() + (obj.parent() ? obj.parent()->name() : "");
    if (auto* d = obj.get_component<Door>()) doors.push_back({at, d->NameTagLock, key_colour(d->NameTagLock + door_name)});
    else if (obj.get_component<DoorNew>()) doors.push_back({at, door_name, key_colour(door_name)});
    if (obj.get_component<FieldOfView>()) morwick.push_back({at, "Morwick", kSight});
    if (obj.get_component<PickUp>() || tag == "WoodPlank" || tag == "RedWire" || tag == "GreenWire" ||
        tag == "CodePaper")
      items.push_back({at, tag.empty() || tag == "Untagged" ? obj.name() : tag, key_colour(tag)});
    if (tag.rfind("FAMILY", 0) == 0) family.push_back({at, tag, kFamily});
    if (tag.rfind("Frame", 0) == 0) frames.push_back({at, tag, kFrame});
    if (auto* p = obj.get_component<engine::Path>()) {
      std::vector<Vec2> pts;
      for (Vec3 w : p->waypoints()) pts.push_back(flat(w));
      paths.push_back({pts, obj.name().find("Main") != std::string::npos});
      path_names.push_back(obj.name());
    }
    if (auto* f = obj.get_component<FieldOfView>(); f && f->viewRadius > 0) sight.push_back({at, f->viewRadius});
  });
  for (const auto* list : {&items, &doors, &family, &frames})
    for (const Marker& m : *list) grow(m.at);
  for (const auto& p : paths)
    for (Vec2 w : p.first) grow(w);
  if (spawn) grow(flat(spawn->transform().position()));
  if (lo.x > hi.x) lo = hi = {0, 0};

  // The plan fills the square left of the legend with a margin, one scale for both axes.
  const int size = map.size;
  const float legend_w = static_cast<float>(size) * 0.24f;
  const float margin = static_cast<float>(size) * 0.04f;
  const float plan_w = static_cast<float>(size) - legend_w - 2 * margin;
  const float plan_h = static_cast<float>(size) - 2 * margin - 40;
  const Vec2 span = glm::max(hi - lo, Vec2{1, 1});
  const float scale = std::min(plan_w / span.x, plan_h / span.y);
  const Vec2 origin{margin + (plan_w - span.x * scale) / 2, margin + 30 + (plan_h - span.y * scale) / 2};
  // North (+z) up, east (+x) right.
  auto to_px = [&](Vec2 w) { return Vec2{origin.x + (w.x - lo.x) * scale, origin.y + (hi.y - w.y) * scale}; };

  Canvas canvas(size, size);
  std::string font_error;
  std::unique_ptr<engine::FontAtlas> font = engine::FontAtlas::load(
      (std::filesystem::path(o.content_dir) / "assets" / "fonts" / "DejaVuSans.ttf").string(), font_error);
  std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.order < b.order; });
  for (const Shape& s : shapes)
    for (size_t i = 0; i + 2 < s.tris.size(); i += 3)
      canvas.fill_triangle(to_px(s.tris[i]), to_px(s.tris[i + 1]), to_px(s.tris[i + 2]), s.colour, s.alpha);
  for (const auto& [c, r] : sight) canvas.ring(to_px(c), r * scale, 3, kSight, 0.9f);
  for (const auto& [pts, main] : paths) {
    const Rgb col = main ? kMainPath : kNoisePath;
    for (size_t i = 0; i + 1 < pts.size(); ++i) canvas.line(to_px(pts[i]), to_px(pts[i + 1]), main ? 3.f : 2.f, col, 1);
    for (Vec2 w : pts) canvas.disc(to_px(w), main ? 5.f : 4.f, col, 1);
  }
  auto label = [&](Vec2 p, const std::string& s) {
    canvas.text(font.get(), 12, p.x + 9, p.y + 4, s, kInk);
  };
  for (const Marker& m : doors) {
    const Vec2 p = to_px(m.at);
    canvas.fill_rect(static_cast<int>(p.x) - 7, static_cast<int>(p.y) - 7, static_cast<int>(p.x) + 7,
                     static_cast<int>(p.y) + 7, kInk, 1);
    canvas.fill_rect(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 5, static_cast<int>(p.x) + 5,
                     static_cast<int>(p.y) + 5, m.colour, 1);
  }
  for (const Marker& m : frames) {
    const Vec2 p = to_px(m.at);
    canvas.fill_rect(static_cast<int>(p.x) - 5, static_cast<int>(p.y) - 4, static_cast<int>(p.x) + 5,
                     static_cast<int>(p.y) + 4, m.colour, 1);
    label(p, m.label);
  }
  for (const Marker& m : morwick) {
    canvas.disc(to_px(m.at), 10, kInk, 1);
    canvas.disc(to_px(m.at), 8, m.colour, 1);
    label(to_px(m.at), m.label);
  }
  for (const Marker& m : family) {
    canvas.disc(to_px(m.at), 8, kInk, 1);
    canvas.disc(to_px(m.at), 6, m.colour, 1);
    label(to_px(m.at), m.label);
  }
  for (const Marker& m : items) {
    const Vec2 p = to_px(m.at);
    canvas.fill_triangle(p + Vec2{0, -9}, p + Vec2{8, 6}, p + Vec2{-8, 6}, kInk, 1);
    canvas.fill_triangle(p + Vec2{0, -6}, p + Vec2{5, 4}, p + Vec2{-5, 4}, m.colour, 1);
    label(p, m.label);
  }
  if (spawn) {
    const Vec2 p = to_px(flat(spawn->transform().position()));
    Vec2 f = flat(spawn->transform().forward());
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec2{0, 1};
    const Vec2 dir{f.x, -f.y};  // image y runs south
    canvas.disc(p, 11, kSpawn, 1);
    canvas.line(p, p + dir * 30.f, 4, kSpawn, 1);
    const Vec2 side{-dir.y, dir.x};
    canvas.fill_triangle(p + dir * 40.f, p + dir * 26.f + side * 8.f, p + dir * 26.f - side * 8.f, kSpawn, 1);
  }

  // Title, scale bar and legend.
  char title[160];
  std::snprintf(title, sizeof title, "%s, level %d", map.scene.c_str(), map.level);
  canvas.text(font.get(), 20, margin, margin + 10, title, kInk);
  if (!level_text.empty())
    canvas.text(font.get(), 14, margin + canvas.text_width(font.get(), 20, title) + 16, margin + 10, level_text, kInk);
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
  float ly = margin + 40;
  struct Entry {
    const char* text;
    Rgb colour;
    int kind;  // 0 box, 1 line, 2 ring, 3 dot
  };
  const Entry legend[] = {
      {"wall", kWall, 0},           {"furniture (obstacle)", kObstacle, 0}, {"hiding place", kHiding, 0},
      {"floor", kFloor, 0},         {"other solid", kOther, 0},          {"door (key colour)", key_colour("Blue"), 0},
      {"spawn and facing", kSpawn, 3}, {"item (key colour)", kItem, 3},     {"family member", kFamily, 3},
      {"picture frame", kFrame, 0}, {"main path", kMainPath, 1},         {"noise path", kNoisePath, 1},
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
  if (!engine::write_png(map.out, size, size, canvas.pixels(), error)) {
    std::fprintf(stderr, "map: cannot write %s: %s\n", map.out.c_str(), error.c_str());
    return 1;
  }
  if (map.list) {
    // What the plan shows, as text: the level tables are made from it.
    if (!level_text.empty()) std::printf("level %d: %s\n", map.level, level_text.c_str());
    if (spawn) {
      const Vec3 at = spawn->transform().position();
      const Vec3 f = spawn->transform().forward();
      const double heading = std::atan2(static_cast<double>(f.x), static_cast<double>(f.z)) * 180 / 3.14159265358979;
      std::printf("spawn %s at %.2f %.2f heading %.0f\n", spawn->name().c_str(), static_cast<double>(at.x),
                  static_cast<double>(at.z), heading < 0 ? heading + 360 : heading);
    }
    auto list = [](const char* kind, const std::vector<Marker>& ms) {
      for (const Marker& m : ms)
        std::printf("%s %s at %.2f %.2f\n", kind, m.label.c_str(), static_cast<double>(m.at.x), static_cast<double>(m.at.y));
    };
    list("item", items);
    list("door", doors);
    list("family", family);
    list("frame", frames);
    list("morwick", morwick);
    for (size_t i = 0; i < paths.size(); ++i)
      std::printf("path %s: %zu waypoints%s\n", path_names[i].c_str(), paths[i].first.size(),
                  paths[i].second ? " (main)" : "");
    for (const auto& [c, r] : sight) std::printf("sight radius %.1f m\n", static_cast<double>(r));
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
        const auto* opener = obj.get_component_in_children<OpenDoorMorwick>(true);
        std::printf("door opener %s\n", opener && opener->enabled() ? "on" : "off");
      }
      if (const auto* eyes = obj.get_component<KillPlayer>())
        std::printf("view cone %.1f m, %.0f degrees\n", static_cast<double>(eyes->viewRadius),
                    static_cast<double>(eyes->viewAngle));
    });
  }
  std::printf("%s: plan of %s level %d, %zu shapes, %zu items, %zu doors, %zu paths\n", map.out.c_str(),
              map.scene.c_str(), map.level, shapes.size(), items.size(), doors.size(), paths.size());
  return 0;
}

}  // namespace app
