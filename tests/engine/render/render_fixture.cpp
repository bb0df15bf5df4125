/*
 * Sets up a world that can draw and be looked at: the constructor installs the input, animation,
 * audio, UI and render systems, build_room adds lit solids with a main camera, and build_panel
 * adds a canvas. The two builders do not depend on each other, so a test may call either or both.
 * Picture loads an image file so that single pixels can be checked. The stb_image implementation
 * is compiled here, and a program may hold it only once.
 */
#include "tests/engine/render/render_fixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "backends/null/null_audio_output.h"
#include "backends/sdl2/sdl_gl_context.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace testing_support {

using namespace engine;

PresentationFixture::PresentationFixture(Vec2 size) {
  World& w = t.world();
  w.add_system(std::make_unique<InputSystem>(), system_order::kInput);
  w.add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
  w.add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
  auto ui_system = std::make_unique<UiSystem>();
  // Taken before the move, which leaves ui_system empty. The world owns the system from then on,
  // so ui, like render below, is good only while t lives.
  ui = ui_system.get();
  ui->set_screen_size(size);
  w.add_system(std::move(ui_system), system_order::kUi);
  const std::string font = content_dir() + "/assets/fonts/DejaVuSans.ttf";
  // The factory holds size and font by value because it can run after this constructor has
  // returned, when both are gone.
  auto rs = std::make_unique<RenderSystem>([size, font] { return make_offscreen_renderer(size, font); }, size);
  render = rs.get();
  w.add_system(std::move(rs), system_order::kRender);
}

namespace {
Object& solid(World& w, const char* name, MeshShape shape, Vec3 at, Vec3 scale, Material m) {
  Object& o = w.create_object(name);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  auto& r = o.add_component<MeshView>();
  r.mesh = shape;
  r.material = m;
  return o;
}
}  // namespace

void PresentationFixture::build_room() {
  World& w = t.world();
  Material floor;
  floor.color = {0.45f, 0.3f, 0.2f, 1};
  floor.pattern = Pattern::Floor;
  floor.pattern_color = {0.25f, 0.15f, 0.08f, 1};
  floor.pattern_scale = 2;
  solid(w, "floor", MeshShape::Plane, {0, 0, 0}, {8, 1, 8}, floor);
  Material wall;
  wall.color = {0.45f, 0.5f, 0.42f, 1};
  wall.pattern = Pattern::Wallpaper;
  wall.pattern_color = {0.3f, 0.32f, 0.25f, 1};
  // A box's scale is its full extent about its centre: 3 high at y = 1.5, the wall runs from y = 0
  // to y = 3.
  solid(w, "back wall", MeshShape::Box, {0, 1.5f, 4}, {8, 3, 0.2f}, wall);
  solid(w, "left wall", MeshShape::Box, {-4, 1.5f, 0}, {0.2f, 3, 8}, wall);
  Material wood;
  wood.color = {0.5f, 0.32f, 0.18f, 1};
  wood.pattern = Pattern::Wood;
  wood.pattern_color = {0.3f, 0.18f, 0.09f, 1};
  solid(w, "table", MeshShape::Box, {0.5f, 0.4f, 2}, {1.6f, 0.8f, 0.9f}, wood);
  Material metal;
  metal.color = {0.7f, 0.7f, 0.75f, 1};
  metal.specular = 0.8f;
  solid(w, "urn", MeshShape::Cylinder, {-1.5f, 0.5f, 2.5f}, {0.5f, 0.5f, 0.5f}, metal);
  solid(w, "ball", MeshShape::Sphere, {0.5f, 1.0f, 2}, {0.3f, 0.3f, 0.3f}, metal);
  Material glow;
  glow.color = {1, 0.9f, 0.6f, 1};
  glow.emission = {1, 0.85f, 0.5f, 1};
  solid(w, "bulb", MeshShape::Sphere, {1.5f, 2.4f, 1.5f}, {0.15f, 0.15f, 0.15f}, glow);

  Object& lamp = w.create_object("lamp");
  // The bulb's glow is only a material value; the room is lit by this separate object, 0.1 below
  // the bulb's centre.
  lamp.transform().set_local_position({1.5f, 2.3f, 1.5f});
  auto& l = lamp.add_component<Light>();
  l.type = LightType::Point;
  l.color = {1, 0.85f, 0.6f, 1};
  l.intensity = 1.6f;
  l.range = 7;
  Object& torch = w.create_object("torch");
  torch.transform().set_local_position({0, 1.6f, -2});
  // Aimed after it is placed, since the direction to the target depends on where the torch stands.
  torch.transform().look_at({0, 0.5f, 3});
  auto& s = torch.add_component<Light>();
  s.type = LightType::Spot;
  s.spot_angle = 40;
  s.range = 12;
  s.intensity = 1.2f;

  Object& eye = w.create_object("camera");
  eye.set_tag("MainCamera");
  eye.transform().set_local_position({0, 1.6f, -2.5f});
  eye.transform().look_at({0, 0.8f, 3});
  eye.add_component<Camera>();
}

Text& PresentationFixture::build_panel(const std::string& title) {
  World& w = t.world();
  Object& canvas = w.create_object("Canvas");
  canvas.add_component<Canvas>();
  Object& panel = w.create_object("Panel", &canvas);
  auto& pr = panel.add_component<UiRect>();
  pr.size = {520, 200};
  pr.anchored_position = {0, -180};
  auto& image = panel.add_component<Image>();
  image.sprite = "panel";
  image.color = {0.12f, 0.1f, 0.1f, 0.92f};
  Object& label = w.create_object("Title", &panel);
  auto& lr = label.add_component<UiRect>();
  lr.stretch();
  lr.size = {-40, -40};
  auto& text = label.add_component<Text>();
  text.text = title;
  text.font_size = 40;
  text.alignment = TextAlign::MiddleCenter;
  text.color = {1, 0.95f, 0.85f, 1};
  Object& icon = w.create_object("Battery", &canvas);
  auto& ir = icon.add_component<UiRect>();
  // Anchors and pivot share the top left corner, with y running up, so an offset of 20, -20 leaves
  // a gap of 20 to the left edge and to the top.
  ir.anchor_min = ir.anchor_max = ir.pivot = {0, 1};
  ir.anchored_position = {20, -20};
  ir.size = {120, 60};
  auto& bi = icon.add_component<Image>();
  bi.sprite = "battery";
  bi.color = {0.4f, 1, 0.4f, 1};
  bi.fill_method = FillMethod::Horizontal;
  bi.set_fill_amount(0.6f);
  return text;
}

bool Picture::load(const std::string& file) {
  int channels = 0;
  // Asking for 4 channels makes stb_image return RGBA whatever the file holds, so the copy is
  // width × height × 4 bytes; channels receives the file's own count and is not used. A failed
  // load leaves rgba as it was.
  unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

// Rows are stored from the top, so y is flipped: in a 640 × 360 picture y_up = 0 is row 359, and x
// = 10 there starts at byte (359 × 640 + 10) × 4 = 919080. x and y_up must lie inside a loaded
// picture; the pointer lasts until rgba changes.
const uint8_t* Picture::at(int x, int y_up) const {
  const int y = height - 1 - y_up;
  return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
}

}  // namespace testing_support
