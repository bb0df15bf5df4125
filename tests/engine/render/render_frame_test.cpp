// What the renderer is handed, without drawing: the main camera by tag, projection helpers,
// culling, the nearest lights, and particles simulated and edited through their buffer.
#include <gtest/gtest.h>

#include "engine/platform/desktop_device.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// The render system gets no renderer factory, so the tests call build_frame and inspect the
// RenderFrame it fills. The 800 × 400 screen size is what the expected viewport further down
// relies on.
struct FrameFixture : ::testing::Test {
  TestWorld t{false};
  RenderSystem* render = nullptr;
  void SetUp() override {
    auto rs = std::make_unique<RenderSystem>(nullptr, Vec2(800, 400));
    render = rs.get();
    t.world().add_system(std::move(rs), system_order::kRender);
  }
  // The camera keeps its default rotation, which looks along +z; the positions in the tests count
  // on that.
  Camera& camera(const char* name, const char* tag, Vec3 at) {
    Object& o = t.world().create_object(name);
    o.set_tag(tag);
    o.transform().set_local_position(at);
    return o.add_component<Camera>();
  }
  Object& box(Vec3 at) {
    Object& o = t.world().create_object("box");
    o.transform().set_local_position(at);
    o.add_component<MeshView>();
    return o;
  }
};
}  // namespace

TEST_F(FrameFixture, MainCameraIsTheFirstEnabledOneTaggedSo) {
  Camera& other = camera("other", "Untagged", {0, 0, 0});
  Camera& first = camera("first", "MainCamera", {0, 0, 0});
  Camera& second = camera("second", "MainCamera", {0, 0, 0});
  // The untagged camera was created before both others and is still passed over, so the tag
  // decides before the scene order does.
  EXPECT_EQ(Camera::main(), &first);
  first.set_enabled(false);
  EXPECT_EQ(Camera::main(), &second) << "switching cameras";
  first.set_enabled(true);
  EXPECT_EQ(Camera::main(), &first) << "the first in scene order, not the last switched on";
  first.object().set_tag("Untagged");
  EXPECT_EQ(Camera::main(), &second) << "the tag as it is now";
  // Switching off the object counts like disabling the component. No enabled camera with the tag
  // is left now, so main() gives null, which its callers have to expect.
  second.object().set_active(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)other;
}

TEST_F(FrameFixture, ProjectionRaysAndCullingAgree) {
  Camera& cam = camera("eye", "MainCamera", {0, 1, -5});
  const Vec2 screen{800, 400};
  // The point lies straight ahead of the eye, so it lands in the middle of the 800 × 400 screen,
  // and z is 5 - (-5) = 10.
  const Vec3 centre = cam.world_to_screen({0, 1, 5}, screen);
  EXPECT_NEAR(centre.x, 400, 1e-3);
  EXPECT_NEAR(centre.y, 200, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4) << "distance in front";
  EXPECT_GT(cam.world_to_screen({1, 1, 5}, screen).x, 400) << "x right";
  EXPECT_GT(cam.world_to_screen({0, 2, 5}, screen).y, 200) << "y up";
  const CameraRay ray = cam.screen_point_to_ray({400, 200}, screen);
  EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, 1)), 1, 1e-5);
  // A round trip off the axis: the point is projected to a pixel, and the ray through that pixel
  // must run along the line from the eye to the point, (3, 1, 10) before normalising. The dot
  // product of two unit vectors is 1 only when they are parallel.
  const Vec3 corner = cam.world_to_screen({3, 2, 5}, screen);
  const CameraRay back = cam.screen_point_to_ray({corner.x, corner.y}, screen);
  EXPECT_NEAR(glm::dot(back.direction, glm::normalize(Vec3(3, 2, 5) - Vec3(0, 1, -5))), 1, 1e-5);

  box({0, 1, 5});          // in view
  box({0, 1, -20});        // behind
  box({100, 1, 5});        // far off to the side
  box({0, 1, 500});        // past the far plane
  cam.orthographic_size = 3;
  RenderFrame frame;
  render->build_frame(t.world(), frame);
  ASSERT_EQ(frame.passes.size(), 1u);
  // Culling removes nothing from draws: all four boxes stay there, and each pass lists the ones it
  // sees as indices into draws. Index 0 is the box made first.
  EXPECT_EQ(frame.draws.size(), 4u);
  EXPECT_EQ(frame.passes[0].visible, (std::vector<uint32_t>{0})) << "only the box in view is drawn";
  EXPECT_EQ(frame.passes[0].viewport, Vec4(0, 0, 800, 400));
}

TEST_F(FrameFixture, TheNearestLightsShadeTheFrame) {
  camera("eye", "MainCamera", {0, 0, 0});
  // The lamps stand at z = 2, 5, up to 35, and their intensities 1 to 12 serve as labels: the nth
  // nearest has intensity n, which shows up in its colour.
  for (int i = 0; i < 12; ++i) {
    Object& o = t.world().create_object("lamp");
    o.transform().set_local_position({0, 0, 2.0f + 3.0f * static_cast<float>(i)});
    auto& l = o.add_component<Light>();
    l.range = 1;
    l.intensity = 1 + static_cast<float>(i);
  }
  Object& moon = t.world().create_object("moon");
  moon.add_component<Light>().type = LightType::Directional;
  Object& off = t.world().create_object("off");
  off.add_component<Light>().intensity = 0;
  RenderFrame frame;
  render->build_frame(t.world(), frame);
  // There are 13 lights to choose from, 12 lamps and the moon, so a kMaxLights above 13 would need
  // more lamps here. Slot 0 goes to the moon though it was made after the lamps, which makes slot
  // i the ith nearest lamp. The light of intensity 0 must take no slot, as its colour would be 0
  // where at least 1 is expected.
  ASSERT_EQ(frame.lights.size(), static_cast<size_t>(kMaxLights));
  EXPECT_EQ(frame.lights[0].type, LightType::Directional) << "directional lights always count";
  for (int i = 1; i < kMaxLights; ++i)
    EXPECT_FLOAT_EQ(frame.lights[static_cast<size_t>(i)].color.x, static_cast<float>(i)) << "nearest first";
  moon.get_component<Light>()->set_enabled(false);
  render->build_frame(t.world(), frame);
  EXPECT_EQ(frame.lights[0].type, LightType::Point) << "a disabled light gives no light";
}

TEST_F(FrameFixture, ParticlesEmitAgeAndCanBeRewrittenThroughTheirBuffer) {
  Object& o = t.world().create_object("fire");
  auto& p = o.add_component<ParticleEmitter>();
  // At 20 a second, each 0.05 s frame emits one particle. With a life of 0.5 s about 10 would be
  // alive at once, so the limit of 8 is what holds the count down.
  p.emission_rate = 20;
  p.start_lifetime = 0.5f;
  p.start_size = 0.2f;
  p.start_color = {1, 0.5f, 0, 1};
  p.max_particles = 8;
  t.frames(6, 0.05f);  // 0.3 s: 6 emitted
  EXPECT_EQ(p.particle_count(), 6);
  t.frames(6, 0.05f);  // 0.6 s: capped at 8, the first ones die at 0.5 s
  EXPECT_LE(p.particle_count(), 8);
  // Either 7 or 8 is right, because deaths and births fall on frame edges where float rounding
  // decides which comes out first.
  EXPECT_GE(p.particle_count(), 7);
  std::vector<Particle> buffer;
  ASSERT_EQ(p.read_particles(buffer), p.particle_count());
  for (const Particle& q : buffer) {
    EXPECT_GT(q.remaining_lifetime, 0);
    EXPECT_LE(q.remaining_lifetime, q.start_lifetime);
    EXPECT_EQ(q.start_color, (Color{1, 0.5f, 0, 1}));
  }
  for (Particle& q : buffer) {
    q.size = q.start_size * 3;
    q.color.a = 0.25f;
  }
  buffer[0].remaining_lifetime = 0;  // killed by the game
  p.write_particles(buffer);
  // write_particles drops the particle whose life was set to 0, while buffer keeps its length,
  // hence the - 1. The first particle left is a survivor, with size 0.2 × 3 = 0.6.
  ASSERT_EQ(p.particle_count(), static_cast<int>(buffer.size()) - 1);
  EXPECT_FLOAT_EQ(p.particles()[0].size, 0.6f);
  RenderFrame frame;
  // There is no camera in this test, yet the frame still carries the particles.
  render->build_frame(t.world(), frame);
  ASSERT_EQ(frame.particles.size(), buffer.size() - 1);
  EXPECT_FLOAT_EQ(frame.particles[0].color.w, 0.25f) << "what the game wrote is drawn";
  set_time_scale(0);
  const int before = p.particle_count();
  // These frames add up to 1 s, twice a particle's life, yet none may be born or die. The scale is
  // set through a free function rather than on this world, so it goes back to 1 afterwards.
  t.frames(20, 0.05f);
  EXPECT_EQ(p.particle_count(), before) << "particles live on game time";
  set_time_scale(1);
  p.stop(true);
  EXPECT_EQ(p.particle_count(), 0);
}

TEST_F(FrameFixture, AVibrationShakesThePictureAndThenStops) {
  camera("main", "MainCamera", {0, 0, -5});
  auto device = std::make_unique<DesktopDevice>(t.world(), [](const std::string&) { return true; });
  // The reference stays good after the move below, since only ownership passes to the world and
  // the device itself stays put.
  DesktopDevice& d = *device;
  t.world().add_system(std::move(device), system_order::kPlatform);
  RenderFrame frame;
  render->build_frame(t.world(), frame);
  // Copied by value, because the same frame is filled again by the later build_frame calls.
  const Mat4 still = frame.passes.at(0).projection;
  d.vibrate();
  // The device is advanced by hand, so only its own time moves: 0.01 s falls within the shake and
  // 5 s more is past its end. The projection must then equal the first one exactly, so no trace of
  // the shake may build up in the camera.
  d.advance(0.01f);
  render->build_frame(t.world(), frame);
  EXPECT_NE(frame.passes.at(0).projection, still) << "shaken";
  d.advance(5);
  render->build_frame(t.world(), frame);
  EXPECT_EQ(frame.passes.at(0).projection, still) << "the shake is over";
}

// A camera drawn over by a later one that clears its whole view first (the death camera over
// the player's) is not drawn at all; one that only clears depth, or covers part of the view,
// leaves the earlier camera's picture showing, so both are drawn.
TEST_F(FrameFixture, ACameraWhollyPaintedOverByALaterOneIsLeftOut) {
  struct Case {
    const char* what;
    ClearMode later_clear;
    Vec4 later_viewport;
    Vec4 first_viewport;
    size_t passes;
  };
  // Viewports are x, y, width and height as fractions of the screen: 0.7, 0.7, 0.3, 0.3 is a
  // corner ending at 1, 1, wholly inside the later view, while a later view 0.5 wide leaves the
  // other half of the first picture showing.
  const Case cases[] = {
      {"a later camera clearing the whole view", ClearMode::Color, {0, 0, 1, 1}, {0, 0, 1, 1}, 1},
      {"a later camera clearing only depth", ClearMode::Depth, {0, 0, 1, 1}, {0, 0, 1, 1}, 2},
      {"a later camera that clears nothing", ClearMode::Nothing, {0, 0, 1, 1}, {0, 0, 1, 1}, 2},
      {"a later camera over half the view", ClearMode::Color, {0, 0, 0.5f, 1}, {0, 0, 1, 1}, 2},
      {"a small first view inside the later one", ClearMode::Color, {0, 0, 1, 1}, {0.7f, 0.7f, 0.3f, 0.3f}, 1},
  };
  box({0, 1, 5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera& first = camera("player", "MainCamera", {0, 1, 0});
    first.viewport = c.first_viewport;
    Camera& later = camera("death", "Untagged", {0, 1, 0.5f});
    // The greater depth puts this camera after the first one; its z of 0.5 is how the check below
    // tells the two passes apart.
    later.depth = 5;
    later.clear = c.later_clear;
    later.viewport = c.later_viewport;
    RenderFrame frame;
    render->build_frame(t.world(), frame);
    ASSERT_EQ(frame.passes.size(), c.passes);
    EXPECT_EQ(frame.passes.back().position, Vec3(0, 1, 0.5f)) << "the later camera is always drawn, last";
    // Both cameras go, and a frame runs, before the next case, since leftover ones could add
    // passes to its count.
    t.world().destroy(first.object());
    t.world().destroy(later.object());
    t.frames(1);
  }
}
