// The player rig: walking into a wall, turning and looking, teleporting, and being driven by
// the keyboard, the on-screen joystick and the touch-look area through the real input and UI.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/kit/joystick.h"
#include "engine/kit/player_rig.h"
#include "engine/kit/touch_look_area.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

struct RigFixture : testing_support::PhysicsFixture {
  RigFixture() {
    auto in = std::make_unique<InputSystem>();
    input = in.get();
    world().add_system(std::move(in), system_order::kInput);
    auto u = std::make_unique<UiSystem>();
    ui = u.get();
    world().add_system(std::move(u), system_order::kUi);
    input->set_mouse_as_touch(false);
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    box("wall", {0, 1.25f, 3}, {6, 2.5f, 0.2f});
    Object& player = world().create_object("Player");
    player.set_tag("Player");
    rig = &player.add_component<PlayerRig>();
    steps(5);  // settle on the floor
  }
  Object& player() { return rig->object(); }
  Vec3 at() { return player().transform().position(); }
  void run(double seconds) { t.run_for(seconds, 0.02f); }

  // A canvas filling the 1280 × 720 screen, with an element of `size` centred at `at`.
  Object& element(const char* name, Vec2 at, Vec2 size) {
    if (!canvas) {
      canvas = &world().create_object("Canvas");
      canvas->add_component<Canvas>();
    }
    Object& o = world().create_object(name, canvas);
    auto& r = o.add_component<UiRect>();
    r.anchored_position = at;
    r.size = size;
    o.add_component<Image>();
    return o;
  }

  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  PlayerRig* rig = nullptr;
  Object* canvas = nullptr;
};

}  // namespace

TEST(PlayerRig, WalksIntoAWallAndStops) {
  RigFixture f;
  ASSERT_NE(f.rig->body(), nullptr) << "the rig makes its own body";
  Object* camera = f.rig->camera.get();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->tag(), "MainCamera");
  EXPECT_NEAR(camera->transform().position().y, 1.6f, 0.05f) << "at eye height above the floor";

  f.rig->set_move({0, 1});
  f.run(1);
  EXPECT_NEAR(f.at().z, 2.5f, 0.1f) << "2.5 m/s for a second";
  f.run(2);
  EXPECT_NEAR(f.at().z, 3 - 0.1f - 0.3f, 0.03f) << "stopped by the wall, its radius away";
  EXPECT_NEAR(f.at().x, 0, 0.01f);
  EXPECT_NEAR(f.at().y, 0, 0.05f) << "still on the floor";

  // Sliding along the wall when walking into it at an angle.
  f.rig->set_move({1, 1});
  f.run(0.5);
  EXPECT_GT(f.at().x, 0.6f);
  EXPECT_NEAR(f.at().z, 2.6f, 0.03f);
}

TEST(PlayerRig, TurnsLooksAndTeleports) {
  RigFixture f;
  f.rig->add_look({90, 0});
  f.rig->set_move({0, 1});
  f.run(1);
  EXPECT_NEAR(f.at().x, 2.5f, 0.1f) << "forward is +x after turning right";
  EXPECT_NEAR(f.at().z, 0, 0.01f);

  f.rig->add_look({0, 200});
  EXPECT_FLOAT_EQ(f.rig->pitch(), f.rig->max_pitch) << "looking down is limited";
  f.rig->look_at({5, 1.6f, 5 + 2.5f});
  const Transform& cam = f.rig->camera->transform();
  EXPECT_GT(glm::dot(cam.forward(), glm::normalize(Vec3(5, 1.6f, 7.5f) - cam.position())), 0.999f);
  EXPECT_NEAR(glm::length(f.player().transform().up() - kUp), 0, 1e-4f) << "the body stays upright";

  // Turned by the game (a spawn point), the next look starts from that facing.
  f.rig->add_look({0, -f.rig->pitch()});
  f.player().transform().set_euler_angles({0, 180, 0});
  f.rig->add_look({10, 0});
  EXPECT_NEAR(f.player().transform().euler_angles().y, 190, 0.01f);

  f.rig->set_move({0, 0});
  f.player().transform().set_position({-4, 0, -4});
  f.run(0.1);
  EXPECT_NEAR(f.at().x, -4, 0.01f) << "teleported: the body went along";
  EXPECT_NEAR(f.at().z, -4, 0.01f);

  // The capture freezes the body: the rig no longer walks.
  f.rig->body()->freeze_all();
  f.rig->set_move({0, 1});
  f.run(0.5);
  EXPECT_NEAR(f.at().z, -4, 0.01f);
}

TEST(PlayerRig, KeyboardJoystickAndTouchLookDriveIt) {
  RigFixture f;
  f.input->queue_key(Key::W, true);
  f.run(0.5);
  f.input->queue_key(Key::W, false);
  f.run(0.1);
  const float walked = f.at().z;
  EXPECT_GT(walked, 0.9f) << "W walks forward";
  f.run(0.5);
  EXPECT_NEAR(f.at().z, walked, 0.02f) << "and stops when let go";

  // A joystick at the bottom left of the screen; pressing right of its centre walks right.
  Object& stick = f.element("Joystick", {-500, -220}, {200, 200});
  auto& joystick = stick.add_component<Joystick>();
  f.rig->joystick = &joystick;
  f.ui->layout(f.world());
  const Vec2 centre = f.ui->node_of(stick)->screen.center();
  f.input->queue_pointer_move(centre + Vec2(100, 0) * (f.ui->node_of(stick)->screen.width / 200));
  f.input->queue_pointer_button(PointerButton::Left, true);
  const float x0 = f.at().x;
  f.run(1);
  EXPECT_NEAR(joystick.value().x, 1, 1e-3f);
  EXPECT_GT(f.at().x - x0, 2.0f) << "full tilt to the right";
  f.input->queue_pointer_button(PointerButton::Left, false);
  f.run(0.2);
  EXPECT_EQ(joystick.value(), Vec2(0)) << "back to the centre when let go";
  EXPECT_FLOAT_EQ(f.input->axis("Horizontal"), 0);

  // Hidden with the rest of the controls: a press there moves nothing.
  stick.set_active(false);
  f.input->queue_pointer_button(PointerButton::Left, true);
  const float x1 = f.at().x;
  f.run(0.5);
  EXPECT_NEAR(f.at().x, x1, 0.01f);
  f.input->queue_pointer_button(PointerButton::Left, false);
  f.run(0.1);

  // Dragging on the look area turns the body.
  Object& area = f.element("LookArea", {320, 0}, {640, 720});
  f.rig->look_area = &area.add_component<TouchLookArea>();
  f.ui->layout(f.world());
  const Vec2 start = f.ui->node_of(area)->screen.center();
  const float yaw0 = f.rig->yaw();
  f.input->queue_touch(1, start, TouchPhase::Began);
  f.run(0.1);
  f.input->queue_touch(1, start + Vec2(50, 0), TouchPhase::Moved);
  f.run(0.1);
  f.input->queue_touch(1, start + Vec2(50, 0), TouchPhase::Ended);
  f.run(0.1);
  EXPECT_NEAR(f.rig->yaw() - yaw0, 50 * f.rig->look_sensitivity, 1e-3f);
}

TEST(PlayerRig, CapturedPointerLooksWithoutAButton) {
  RigFixture f;
  f.run(0.1);
  const float yaw0 = f.rig->yaw();
  f.input->queue_pointer_motion({40, 0});
  f.run(0.1);
  EXPECT_FLOAT_EQ(f.rig->yaw(), yaw0) << "a free pointer looks only with the right button held";
  f.input->set_pointer_captured(true);
  f.input->queue_pointer_motion({40, -20});
  f.run(0.1);
  EXPECT_NEAR(f.rig->yaw() - yaw0, 40 * f.rig->look_sensitivity, 1e-3f);
  EXPECT_NEAR(f.rig->pitch(), 20 * f.rig->look_sensitivity, 1e-3f) << "moving down looks down";
}

TEST(PlayerRig, StandsStillWhileItsCameraIsSwitchedOff) {
  RigFixture f;
  f.run(0.1);
  f.rig->camera->set_active(false);
  f.input->set_pointer_captured(true);
  f.input->queue_key(Key::W, true);
  f.input->queue_pointer_motion({40, 0});
  const Vec3 at = f.at();
  const float yaw0 = f.rig->yaw();
  f.run(0.5);
  EXPECT_NEAR(glm::distance(f.at(), at), 0, 0.02f);
  EXPECT_FLOAT_EQ(f.rig->yaw(), yaw0);
  f.rig->camera->set_active(true);
  f.run(0.5);
  EXPECT_GT(f.at().z - at.z, 0.5f) << "walks again once the view is back";
}

// A flight of stairs as the house builds one: a 35.5° ramp from the floor (at z -1) up to a
// landing 2.6 m high (from z -4.64), and the landing ending in a drop at z -7.
TEST(PlayerRig, ClimbsAndDescendsARampKeepingToItAndStandsStillOnIt) {
  RigFixture f;
  f.box("ramp", {0, 1.2593f, -2.849f}, {2, 0.1f, 4.4732f}).transform().set_euler_angles({35.5377f, 0, 0});
  f.box("landing", {0, 2.5f, -5.82f}, {2, 0.2f, 2.36f});
  auto surface = [](float z) { return std::clamp((-1 - z) * 2.6f / 3.64f, 0.0f, 2.6f); };
  // The capsule's round end touches the slope off its centre: its feet ride this far above.
  const float riding = f.rig->radius * (1 / std::cos(glm::radians(35.5377f)) - 1);
  auto walk = [&](float seconds, float& highest, float& lowest) {
    highest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      f.steps(1);
      const float above = f.at().y - surface(f.at().z);
      highest = std::max(highest, above);
      lowest = std::min(lowest, above);
    }
  };
  float highest = 0, lowest = 0;

  f.rig->add_look({180, 0});
  f.rig->set_move({0, 1});
  walk(3, highest, lowest);
  EXPECT_LT(f.at().z, -5.5f) << "up the ramp and onto the landing";
  EXPECT_NEAR(f.at().y, 2.6f, 0.02f);
  EXPECT_LT(highest, riding + 0.02f) << "no hop off the top of the ramp";
  EXPECT_GT(lowest, -0.02f) << "never sunk into it";

  // Back down, stopping half way: it stands where it stopped.
  f.rig->add_look({180, 0});
  walk(1.2f, highest, lowest);
  f.rig->set_move({0, 0});
  f.steps(2);
  const Vec3 stopped = f.at();
  EXPECT_GT(stopped.z, -4.5f);
  EXPECT_LT(stopped.z, -1.5f);
  EXPECT_LT(highest, riding + 0.02f) << "kept to the ramp over its top edge instead of falling off it";
  f.steps(100);
  EXPECT_NEAR(glm::distance(f.at(), stopped), 0, 0.01f) << "no slide down the slope";

  // On down at the walking speed along the slope, onto the floor.
  f.rig->set_move({0, 1});
  const Vec3 from = f.at();
  f.steps(25);
  EXPECT_NEAR(glm::distance(f.at(), from), f.rig->walk_speed * 0.5f, 0.1f);
  walk(1.5f, highest, lowest);
  EXPECT_GT(f.at().z, -0.5f);
  EXPECT_NEAR(f.at().y, 0, 0.02f);
  EXPECT_LT(highest, riding + 0.02f);

  // Off the far end of the landing, a drop deeper than the rig keeps to: it falls.
  f.player().transform().set_position({0, 2.6f, -6.5f});
  f.rig->add_look({180, 0});
  f.steps(60);
  EXPECT_LT(f.at().z, -7.2f);
  EXPECT_NEAR(f.at().y, 0, 0.05f) << "fell to the floor below";
}
