// Frame time of the renderer, offscreen at 1280 × 720 (and with the 3D view drawn smaller): a house of nine rooms (300 meshes, a
// lamp in every room and the torch, fog) under a HUD of 40 UI elements. Figures only.
#include <benchmark/benchmark.h>

#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/sdl2/sdl_gl_context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

constexpr Vec2 kSize{1280, 720};

// The scene both benches draw. `mesh()` and `element()` raise the two counters, and the loops that
// top the scene up to 300 meshes and 40 UI elements stop on them, so anything added by another
// route is left out of the totals.
struct House {
  World world;
  // Not owned: the world holds the system once it is added.
  RenderSystem* render = nullptr;
  int meshes = 0;
  int ui_elements = 0;

  House() {
    world.scenes().make_empty("house");
    world.add_system(std::make_unique<UiSystem>(), system_order::kUi);
    const std::string font = std::string(MORWICK_CONTENT_DIR) + "/assets/fonts/DejaVuSans.ttf";
    // The callback keeps its own copy of the font path, so it stays valid even if it is called
    // after the constructor has returned.
    auto rs = std::make_unique<RenderSystem>([font] { return make_offscreen_renderer(kSize, font); }, kSize);
    // Taken before the move, which leaves `rs` empty.
    render = rs.get();
    world.add_system(std::move(rs), system_order::kRender);
    // The result is used without a check, so the UiSystem must already have been added above.
    world.find_system<UiSystem>()->set_screen_size(kSize);
    build_rooms();
    build_hud();
    Environment env;
    env.ambient = {0.06f, 0.06f, 0.08f, 1};
    env.fog.mode = FogMode::Exponential;
    env.fog.density = 0.06f;
    render->set_environment(env);
  }

  Object& mesh(MeshShape shape, Vec3 at, Vec3 scale, Material m) {
    Object& o = world.create_object("mesh");
    o.transform().set_local_position(at);
    o.transform().set_local_scale(scale);
    auto& r = o.add_component<MeshView>();
    r.mesh = shape;
    r.material = m;
    ++meshes;
    return o;
  }

  // Each room adds 29 meshes: floor and ceiling, twelve wall pieces and fifteen pieces of
  // furniture, the lamp's globe included. Nine rooms give 261, which leaves 39 for the clutter
  // loop.
  void build_rooms() {
    Material floor{{0.45f, 0.3f, 0.2f, 1}, {0, 0, 0, 1}, 0.1f, Pattern::Floor, {0.25f, 0.15f, 0.08f, 1}, 2};
    Material wall{{0.45f, 0.5f, 0.42f, 1}, {0, 0, 0, 1}, 0.05f, Pattern::Wallpaper, {0.3f, 0.32f, 0.25f, 1}, 1};
    Material wood{{0.5f, 0.32f, 0.18f, 1}, {0, 0, 0, 1}, 0.2f, Pattern::Wood, {0.3f, 0.18f, 0.09f, 1}, 1};
    Material cloth{{0.5f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, 0.02f, Pattern::None, {0, 0, 0, 1}, 1};
    Material tile{{0.8f, 0.8f, 0.75f, 1}, {0, 0, 0, 1}, 0.5f, Pattern::Tiles, {0.3f, 0.3f, 0.35f, 1}, 1};
    Material metal{{0.7f, 0.7f, 0.75f, 1}, {0, 0, 0, 1}, 0.8f, Pattern::None, {0, 0, 0, 1}, 1};
    constexpr float kRoom = 6;
    for (int rx = 0; rx < 3; ++rx)
      for (int rz = 0; rz < 3; ++rz) {
        // Room centres fall at -6, 0 and 6 on both axes, so the house spans -9 to 9.
        const Vec3 c{(static_cast<float>(rx) - 1) * kRoom, 0, (static_cast<float>(rz) - 1) * kRoom};
        // Three of the nine rooms get tiles: (0, 0), (1, 2) and (2, 1).
        mesh(MeshShape::Plane, c, {kRoom, 1, kRoom}, (rx + rz) % 3 == 0 ? tile : floor);
        mesh(MeshShape::Box, c + Vec3(0, 3, 0), {kRoom, 0.1f, kRoom}, wall);  // ceiling
        // Walls with a doorway: two pieces and a lintel on each side.
        for (int side = 0; side < 4; ++side) {
          // Sides 0 and 1 run along x at the room's -z and +z edges; sides 2 and 3 run along z at
          // its -x and +x edges.
          const bool along_x = side < 2;
          const float s = side % 2 ? 1.0f : -1.0f;
          const Vec3 mid = c + (along_x ? Vec3(0, 1.5f, s * kRoom / 2) : Vec3(s * kRoom / 2, 1.5f, 0));
          // A piece 2.5 m long centred 1.75 m from the middle covers 0.5 to 3 m, so the pair
          // leaves a gap 1 m wide.
          const Vec3 off = along_x ? Vec3(1.75f, 0, 0) : Vec3(0, 0, 1.75f);
          const Vec3 piece = along_x ? Vec3(2.5f, 3, 0.15f) : Vec3(0.15f, 3, 2.5f);
          mesh(MeshShape::Box, mid - off, piece, wall);
          mesh(MeshShape::Box, mid + off, piece, wall);
          // Centred at 1.5 + 1.1 = 2.6 m and 0.8 m tall, the lintel fills 2.2 to 3 m and leaves a
          // doorway 2.2 m high.
          mesh(MeshShape::Box, mid + Vec3(0, 1.1f, 0), along_x ? Vec3(1, 0.8f, 0.15f) : Vec3(0.15f, 0.8f, 1), wall);
        }
        // Furniture: a bed, a table with four chairs, a wardrobe, shelves, a lamp and clutter.
        mesh(MeshShape::Box, c + Vec3(-1.8f, 0.3f, 1.5f), {1.4f, 0.6f, 2.2f}, wood);
        mesh(MeshShape::Box, c + Vec3(-1.8f, 0.65f, 1.5f), {1.3f, 0.15f, 2.1f}, cloth);
        mesh(MeshShape::Box, c + Vec3(1, 0.75f, -1), {1.4f, 0.08f, 0.9f}, wood);
        // The low bit of the index picks the side in x and the high bit the side in z: leg 2
        // stands at -0.6, +0.35 from the table's centre. The chairs use the same scheme.
        for (int leg = 0; leg < 4; ++leg)
          mesh(MeshShape::Cylinder, c + Vec3(1 + (leg % 2 ? 0.6f : -0.6f), 0.36f, -1 + (leg / 2 ? 0.35f : -0.35f)),
               {0.08f, 0.36f, 0.08f}, wood);
        for (int chair = 0; chair < 4; ++chair)
          mesh(MeshShape::Box, c + Vec3(1 + (chair % 2 ? 1.0f : -1.0f), 0.45f, -1 + (chair / 2 ? 0.4f : -0.4f)),
               {0.45f, 0.9f, 0.45f}, wood);
        mesh(MeshShape::Box, c + Vec3(2.3f, 1.1f, 2.2f), {1.2f, 2.2f, 0.6f}, wood);
        mesh(MeshShape::Box, c + Vec3(-2.7f, 1.5f, -1.5f), {0.4f, 0.05f, 1.5f}, wood);
        mesh(MeshShape::Sphere, c + Vec3(1, 0.95f, -1), {0.3f, 0.3f, 0.3f}, metal);
        Material glow{{1, 0.9f, 0.6f, 1}, {1, 0.85f, 0.5f, 1}, 0, Pattern::None, {0, 0, 0, 1}, 1};
        mesh(MeshShape::Sphere, c + Vec3(0, 2.6f, 0), {0.2f, 0.2f, 0.2f}, glow);
        // The light is an object of its own, just below the glowing globe, and has no mesh, so it
        // does not raise the count.
        Object& lamp = world.create_object("lamp");
        lamp.transform().set_local_position(c + Vec3(0, 2.5f, 0));
        auto& l = lamp.add_component<Light>();
        l.color = {1, 0.85f, 0.6f, 1};
        l.intensity = 1.3f;
        // The walls are 3 m from the centre, so each lamp's range runs into the neighbouring
        // rooms.
        l.range = 6;
      }
    // Clutter to 300 meshes: books, jars and boxes along the walls.
    for (int i = 0; meshes < 300; ++i) {
      const float a = static_cast<float>(i) * 0.7f;
      // Sines of the index stand in for random numbers, so the layout is the same every run. The
      // 1.3 makes z drift against x, which spreads the pieces out instead of setting them on one
      // circle.
      mesh(i % 3 ? MeshShape::Box : MeshShape::Capsule, {std::sin(a) * 7.5f, 0.15f, std::cos(a * 1.3f) * 7.5f},
           {0.25f, 0.3f, 0.25f}, i % 2 ? wood : metal);
    }
    Object& eye = world.create_object("camera");
    eye.set_tag("MainCamera");
    eye.transform().set_local_position({0.5f, 1.6f, -2});
    // Aimed after it is placed, since the direction depends on the position. The line of sight
    // crosses the wall at z = 3 near x = -0.44, inside the doorway's ±0.5, so the next room is in
    // view.
    eye.transform().look_at({-1, 1.2f, 6});
    eye.add_component<Camera>().far_clip = 60;
    // A child of the camera, so it moves and turns with the view.
    Object& torch = world.create_object("torch", &eye);
    auto& spot = torch.add_component<Light>();
    spot.type = LightType::Spot;
    spot.spot_angle = 45;
    spot.range = 14;
    spot.intensity = 1.4f;
  }

  Object& element(Object& parent, Vec2 anchor, Vec2 at, Vec2 size) {
    Object& o = world.create_object("ui", &parent);
    auto& r = o.add_component<UiRect>();
    // One value serves as both anchors and the pivot, so the offset runs from a point of the
    // parent to the same point of the element: {1, 1} with {-20, -20} sits 20 units in from that
    // corner.
    r.anchor_min = r.anchor_max = r.pivot = anchor;
    r.anchored_position = at;
    r.size = size;
    ++ui_elements;
    return o;
  }
  Image& image(Object& parent, Vec2 anchor, Vec2 at, Vec2 size, const char* sprite) {
    auto& i = element(parent, anchor, at, size).add_component<Image>();
    i.sprite = sprite;
    return i;
  }
  Text& text(Object& parent, Vec2 anchor, Vec2 at, Vec2 size, const char* words, float font_size) {
    auto& t = element(parent, anchor, at, size).add_component<Text>();
    t.text = words;
    t.font_size = font_size;
    t.alignment = TextAlign::MiddleCenter;
    return t;
  }

  // The fixed part makes 27 elements: six for the battery, clock, coins and joystick, eighteen for
  // the buttons, three for the panel. The canvas itself is not counted.
  void build_hud() {
    Object& canvas = world.create_object("Canvas");
    canvas.add_component<Canvas>();
    Image& battery = image(canvas, {0, 1}, {20, -20}, {140, 64}, "battery");
    battery.fill_method = FillMethod::Horizontal;
    battery.set_fill_amount(0.45f);
    text(canvas, {0, 1}, {180, -20}, {160, 64}, "02:08", 44);
    image(canvas, {1, 1}, {-200, -20}, {56, 56}, "coin");
    text(canvas, {1, 1}, {-20, -20}, {170, 56}, "1200", 36);
    image(canvas, {0, 0}, {40, 40}, {260, 260}, "joystick_base");
    image(canvas, {0, 0}, {120, 120}, {100, 100}, "joystick_knob");
    const char* icons[] = {"hand", "lock", "torch", "pause", "eye", "settings"};
    // Two rows of three, filled leftwards from the right edge and then upwards: button 4 lands at
    // x = -190, y = 190. Each counts as three elements, its icon and label being children of the
    // back.
    for (int i = 0; i < 6; ++i) {
      Image& back = image(canvas, {1, 0}, {-40 - 150.0f * static_cast<float>(i % 3), 40 + 150.0f * static_cast<float>(i / 3)},
                          {130, 130}, "rounded_button");
      back.object().add_component<Button>();
      image(back.object(), {0.5f, 0.5f}, {0, 10}, {70, 70}, icons[i]);
      text(back.object(), {0.5f, 0}, {0, 6}, {120, 30}, icons[i], 20);
    }
    Image& panel = image(canvas, {0.5f, 1}, {0, -110}, {620, 150}, "panel");
    panel.color = {0.1f, 0.08f, 0.08f, 0.85f};
    text(panel.object(), {0.5f, 0.5f}, {0, 20}, {580, 60}, "Find the key before she hears you", 30);
    text(panel.object(), {0.5f, 0.5f}, {0, -30}, {580, 40}, "Three of the family are still upstairs.", 22);
    // Thirteen more elements, alternating badge and star, bring the count to 40.
    for (int i = 0; ui_elements < 40; ++i)
      image(canvas, {0.5f, 0}, {-220 + 55.0f * static_cast<float>(i), 30}, {44, 44}, i % 2 ? "star" : "badge");
  }
};

// Built on the first call and kept until the program ends, so the benches share one house and a
// setting changed by one is seen by the next.
House& house() {
  static House h;
  return h;
}

void BM_RenderHouseFrame(benchmark::State& state) {
  House& h = house();
  // The cast gives null both for a missing renderer and for one of another type, so either case
  // skips the bench.
  auto* gl = dynamic_cast<GlRenderer*>(h.render->renderer());
  if (!gl) {
    state.SkipWithError("no offscreen OpenGL on this machine");
    return;
  }
  h.render->set_scene_scale(static_cast<float>(state.range(0)) / 100.0f);
  for (auto _ : state) {
    h.render->render(h.world);
    // Waits for the drawing to end; without it the loop could time little more than handing the
    // commands over.
    gl->finish();
  }
  // Put back because the house is shared.
  h.render->set_scene_scale(1);
  // A rate counter is divided by the elapsed time, which turns the iteration count into frames per
  // second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = h.meshes;
  state.counters["ui"] = h.ui_elements;
  state.counters["drawn"] = gl->stats().draw_calls;
  state.counters["triangles"] = gl->stats().triangles;
  state.SetLabel(gl->device());
}
// The argument is the 3D view's scale in percent of 1280 × 720 (the UI is always full size).
BENCHMARK(BM_RenderHouseFrame)->Arg(100)->Arg(70)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Times only the gathering of a frame's data on the processor; nothing is drawn in the loop.
void BM_GatherHouseFrame(benchmark::State& state) {
  House& h = house();
  h.render->renderer();  // the font is needed for the UI's text
  // Kept outside the loop, so creating and destroying it is not timed.
  RenderFrame frame;
  for (auto _ : state) {
    h.render->build_frame(h.world, frame);
    benchmark::DoNotOptimize(frame.ui.vertices.data());
  }
  // The first pass is read only if there is one.
  state.counters["visible"] = frame.passes.empty() ? 0 : static_cast<double>(frame.passes[0].visible.size());
}
BENCHMARK(BM_GatherHouseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
