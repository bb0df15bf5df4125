// The strategy camera with a profile defined in code: speeds, panning, turning, zoom, the
// limits in their order, following, dragging, and its profiles read from a scene section.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "engine/input/input_system.h"
#include "game/side/camera_controller.h"
#include "tests/game/side/side_input.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

/// A level camera at the profile's height looking along +z, and a controller using the
/// profile "Test" (screen-edge panning off unless a test turns it on).
struct Strategy {
  testing_support::TestWorld t;
  InputSystem* input = nullptr;
  Object* rig = nullptr;
  Camera* camera = nullptr;
  CameraController* controller = nullptr;

  // The order matters: the profile is registered before the controller needs it, and the rig is
  // inactive while the controller is added so that Camera_Profile is set before it becomes active.
  // The closing frame lets the controller set itself up before a test looks at it.
  explicit Strategy(CameraProfile profile = edge_off()) {
    CameraProfile::define("Test", profile);
    input = &testing_support::add_input(t.world());
    rig = &t.world().create_object("StrategyCamera");
    rig->set_tag("MainCamera");
    rig->transform().set_position({0, 10, 0});
    camera = &rig->add_component<Camera>();
    // Lies between the limits of 40 and 60 that the zoom test runs into from both sides.
    camera->field_of_view = 50;
    rig->set_active(false);
    controller = &rig->add_component<CameraController>();
    controller->Camera_Profile = "Test";
    rig->set_active(true);
    frames(1);
  }
  // Static because it serves as the constructor's default argument and because tests adjust its
  // result before a Strategy exists. With edge panning on, a pointer resting near a border would
  // add movement to the key tests.
  static CameraProfile edge_off() {
    CameraProfile p;
    p.Move_NearScreenEdge = false;
    return p;
  }
  // Returns the registered profile itself, not a copy, so a test can change a setting midway and
  // the controller obeys it from then on.
  CameraProfile& profile() { return *CameraProfile::find("Test"); }
  // A step of 1/64 s is exact in binary, so 64 of them add up to exactly one second and the
  // expected distances are not blurred by rounding.
  void frames(int n, float dt = 1.0f / 64) { t.frames(n, dt); }
  // Queued keys take effect when a frame runs. The key is therefore down for the whole of run_for,
  // and the distance covered is speed times seconds: 40 for a quarter of a second gives 10.
  void hold(Key key, double seconds) {
    input->queue_key(key, true);
    t.run_for(seconds, 1.0f / 64);
    input->queue_key(key, false);
    frames(1);  // the release; nothing moves in a frame without the key
  }
  Vec3 at() const { return rig->transform().position(); }
};

}  // namespace

TEST(CameraController, DerivedSpeedsComeFromTheProfile) {
  Strategy s;
  EXPECT_FLOAT_EQ(s.controller->move_speed(), 40);
  EXPECT_FLOAT_EQ(s.controller->zoom_speed(), 50);
  EXPECT_FLOAT_EQ(s.controller->turn_speed(), 100);
  s.input->queue_key(Key::LeftShift, true);
  // The key press needs a frame to arrive. The profile change below needs none: the speed is
  // worked out when asked for, so it drops to 40 while Shift is still down.
  s.frames(1);
  EXPECT_FLOAT_EQ(s.controller->move_speed(), 80);
  s.profile().Use_SpeedBoost = false;
  EXPECT_FLOAT_EQ(s.controller->move_speed(), 40);
  EXPECT_EQ(s.controller->Camera_ToUse.get(), s.camera) << "the main camera is taken when none is set";
  EXPECT_EQ(CameraController::Instance.get(), s.controller);
}

TEST(CameraController, KeysPanFortyUnitsASecondEightyBoosted) {
  Strategy s;
  // Start points are chosen so that the run ends inside the limits of -40 to 40 on z and -15 to 15
  // on x; otherwise the clamp would hide the speed. Here 40 units lead from -20 to 20.
  s.rig->transform().set_position({0, 10, -20});
  s.hold(Key::W, 1);
  EXPECT_NEAR(s.at().z, 20, 1e-3f);
  s.input->queue_key(Key::LeftShift, true);
  // Boosted, half a second covers 80 × 0.5 = 40 units, from -35 to 5.
  s.rig->transform().set_position({0, 10, -35});
  s.hold(Key::W, 0.5);
  EXPECT_NEAR(s.at().z, 5, 1e-3f);
  s.input->queue_key(Key::LeftShift, false);
  s.hold(Key::D, 0.25);
  EXPECT_NEAR(s.at().x, 10, 1e-3f);
  // Twice as long as the step to the right, so it crosses the middle: 10 - 20 = -10.
  s.hold(Key::A, 0.5);
  EXPECT_NEAR(s.at().x, -10, 1e-3f);

  // Turned a quarter to the right, forward is the camera's own: +x; with world axes it is +z.
  s.rig->transform().set_position({0, 10, 0});
  s.rig->transform().set_euler_angles({0, 90, 0});
  s.hold(Key::W, 0.25);
  EXPECT_NEAR(s.at().x, 10, 1e-3f);
  // The rig still faces +x, so movement along z shows that its rotation is no longer used.
  s.profile().Use_ForwardFacing = false;
  s.hold(Key::W, 0.25);
  EXPECT_NEAR(s.at().z, 10, 1e-3f);
}

TEST(CameraController, TurnsAboutTheVerticalAxis) {
  Strategy s;
  s.hold(Key::E, 0.5);
  EXPECT_NEAR(s.rig->transform().euler_angles().y, 50, 1e-2f);
  s.hold(Key::Q, 0.5);
  // After turning back, the angle may read just under 360 instead of 0. The shift folds it around
  // zero: 359.99 becomes 539.99, then 179.99 after the remainder, and finally -0.01.
  EXPECT_NEAR(std::fmod(s.rig->transform().euler_angles().y + 180, 360.0f) - 180, 0, 1e-2f);
  s.profile().Can_Rotate = false;
  s.hold(Key::E, 0.5);
  EXPECT_NEAR(std::fmod(s.rig->transform().euler_angles().y + 180, 360.0f) - 180, 0, 1e-2f);
}

TEST(CameraController, LimitsPutItBackInTheSameFrameInTheirOrder) {
  struct Case {
    // Start and result of a single frame without input. Most cases also start at a wrong height,
    // which must be 10 again in that same frame.
    Vec3 from, expected;
  } cases[] = {
      {{0, 3, 55}, {0, 10, 40}},        // beyond UpMax
      {{0, 30, -41}, {0, 10, -40}},     // beyond DownMax
      {{30, 5, 50}, {15, 10, 40}},      // a corner: z first, then x
      {{-16, 10, 0}, {-15, 10, 0}},     // LeftMax
      {{2, 0, 3}, {2, 10, 3}},          // inside: only the height
  };
  Strategy s;
  for (const Case& c : cases) {
    s.rig->transform().set_position(c.from);
    s.frames(1);
    // Compared exactly, since a limit is meant to be put in place as it stands and not approached
    // over several frames.
    EXPECT_EQ(s.at(), c.expected);
  }
}

TEST(CameraController, ZoomStopsAtItsLimitsForEitherProjection) {
  Strategy s;
  EXPECT_FLOAT_EQ(s.camera->near_clip, 0.02f) << "the perspective planes are forced";
  EXPECT_FLOAT_EQ(s.camera->far_clip, 100);
  s.input->queue_scroll(1);
  s.frames(1, 0.1f);  // 50 a second for 0.1 s
  EXPECT_FLOAT_EQ(s.camera->field_of_view, 45);
  s.input->queue_scroll(1);
  // Unlimited, this would take 50 × 0.2 = 10 off 45 and reach 35, so the result of 40 comes from
  // the limit.
  s.frames(1, 0.2f);
  EXPECT_FLOAT_EQ(s.camera->field_of_view, 40) << "FOVMin";
  // Z widens the view: a full second would add 50 to 40, and the limit stops it at 60.
  s.hold(Key::Z, 1);
  EXPECT_FLOAT_EQ(s.camera->field_of_view, 60) << "FOVMax";

  Object& ui = s.t.world().create_object("UiCamera");
  // This camera gets no projection or size from the test, so the values checked below must have
  // been passed on by the controller.
  s.controller->UI_Camera = &ui.add_component<Camera>();
  s.camera->projection = Projection::Orthographic;
  s.camera->orthographic_size = 8;
  // X zooms in. With the projection switched, the same keys change orthographic_size, and the clip
  // planes change to the orthographic pair as well.
  s.hold(Key::X, 1);
  EXPECT_FLOAT_EQ(s.camera->orthographic_size, 6) << "ZoomMin";
  EXPECT_FLOAT_EQ(s.camera->near_clip, -10);
  EXPECT_FLOAT_EQ(s.camera->far_clip, 50);
  EXPECT_EQ(s.controller->UI_Camera->projection, Projection::Orthographic) << "the second camera follows suit";
  EXPECT_FLOAT_EQ(s.controller->UI_Camera->orthographic_size, 6);
}

TEST(CameraController, TheScreenEdgesPan) {
  // A plain profile, since edge panning is on by default and the fixture's usual profile turns it
  // off.
  Strategy s(CameraProfile{});
  struct Case {
    Vec2 pointer;
    // A quarter of a second at speed 40 gives 10 units on an axis. In the corner case both axes
    // get the full 10; the diagonal is not shortened to keep the overall speed.
    Vec3 expected;  // after 0.25 s from the centre
  } cases[] = {
      {{1270, 360}, {10, 10, 0}}, {{10, 360}, {-10, 10, 0}}, {{640, 700}, {0, 10, 10}},
      {{640, 10}, {0, 10, -10}},  {{640, 360}, {0, 10, 0}},  {{1275, 715}, {10, 10, 10}},
  };
  for (const Case& c : cases) {
    s.rig->transform().set_position({0, 10, 0});
    s.input->queue_pointer_move(c.pointer);
    // So short a frame moves the rig by at most 0.00004 units per axis, and the position is set
    // again afterwards, so the timed run starts from the centre with the pointer already in place.
    s.frames(1, 1e-6f);  // the pointer arrives
    s.rig->transform().set_position({0, 10, 0});
    s.t.run_for(0.25, 1.0f / 64);
    EXPECT_NEAR(glm::distance(s.at(), c.expected), 0, 1e-3f) << c.pointer.x << ", " << c.pointer.y;
  }
}

TEST(CameraController, FollowsItsTargetOrSaysItHasNone) {
  CameraProfile p = Strategy::edge_off();
  p.MoveMode = MovementMode::Target_Follow;
  Strategy s(p);
  const size_t since = log_count();
  // Inside the limits and at the profile's height, so the clamp has nothing to correct and any
  // change would come from the keys or from following.
  s.rig->transform().set_position({1, 10, 1});
  s.input->queue_key(Key::W, true);
  s.frames(3);
  int errors = 0;
  for (const LogLine& l : log_lines_since(since))
    if (l.level == LogLevel::Error && l.text == "CameraController:  -We have no Target to follow!") ++errors;
  EXPECT_EQ(errors, 3) << "every frame";
  EXPECT_EQ(s.at(), Vec3(1, 10, 1)) << "and neither the keys nor the mode move it";

  Object& target = s.t.world().create_object("Target");
  target.transform().set_position({5, 0, 5});
  s.controller->FollowTarget = &target;
  s.controller->TargetOffset = {0, 10, -5};
  s.frames(1);
  // The wanted place is (5, 0, 5) + (0, 10, -5). Had the factor been scaled by the frame time, 40
  // / 64 = 0.625, one frame would have stopped short of it.
  EXPECT_NEAR(glm::distance(s.at(), Vec3(5, 10, 0)), 0, 1e-4f) << "the factor 40 counts as 1: it jumps";
  EXPECT_GT(glm::dot(s.rig->transform().forward(), glm::normalize(Vec3(0, -10, 5))), 0.9999f);
}

TEST(CameraController, DraggingKeepsTheGroundPointUnderThePointer) {
  CameraProfile p = Strategy::edge_off();
  p.MoveMode = MovementMode::ClickDrag;
  Strategy s(p);
  s.rig->transform().set_euler_angles({60, 0, 0});
  // Follows the pointer's ray to the plane y = 0. From height 10 with a direction of -0.5 on y
  // that is 20 units along it. The ray must not be level, hence the downward tilt of the rig.
  auto ground_under = [&](Vec2 pointer) {
    const CameraRay ray = s.camera->screen_point_to_ray(pointer, {1280, 720});
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
  };
  s.input->queue_pointer_move({640, 360});
  s.frames(1);
  // Worked out before the button goes down, while the camera has not moved, so it is independent
  // of what the controller stores as CamOrigin.
  const Vec3 grabbed = ground_under({640, 360});
  s.input->queue_pointer_button(PointerButton::Right, true);
  s.frames(1);
  EXPECT_NEAR(s.controller->CamOrigin.x, grabbed.x, 1e-3f);
  EXPECT_NEAR(s.controller->CamOrigin.z, grabbed.z, 1e-3f);
  EXPECT_FLOAT_EQ(s.controller->CamOrigin.y, 10) << "at the rig's height";
  // The second move starts from where the first left the camera. Comparing both with the original
  // point shows that errors do not build up during a drag.
  for (Vec2 to : {Vec2{800, 300}, Vec2{400, 500}}) {
    s.input->queue_pointer_move(to);
    s.frames(1);
    const Vec3 under = ground_under(to);
    EXPECT_NEAR(under.x, grabbed.x, 1e-2f);
    EXPECT_NEAR(under.z, grabbed.z, 1e-2f);
  }
  s.input->queue_pointer_button(PointerButton::Right, false);
  s.frames(1);
  const Vec3 left = s.at();
  s.input->queue_pointer_move({100, 100});
  s.frames(1);
  EXPECT_EQ(s.at(), left) << "let go, the pointer moves freely";
}

TEST(CameraController, DoesNothingWhileTimeStands) {
  Strategy s;
  // Deliberately beyond UpMax and at the wrong height: if the position is untouched, the limits
  // were skipped along with the W key.
  s.rig->transform().set_position({0, 3, 55});
  set_time_scale(0);
  s.input->queue_key(Key::W, true);
  s.frames(5);
  // The time scale is global, so it has to be restored or later tests would run with time standing
  // still.
  set_time_scale(1);
  EXPECT_EQ(s.at(), Vec3(0, 3, 55));
}

TEST(CameraController, SaysSoWhenThereIsNoCameraToUse) {
  testing_support::TestWorld t;
  CameraProfile::define("Test", CameraProfile{});
  Object& o = t.world().create_object("Rig");
  auto& controller = o.add_component<CameraController>();
  // The rig is active here, so the profile name arrives after the component was added but still
  // before the first frame.
  controller.Camera_Profile = "Test";
  const size_t since = log_count();
  t.frames(2);
  bool said = false;
  for (const LogLine& l : log_lines_since(since))
    said |= l.level == LogLevel::Error &&
            l.text ==
                "Camera Controller:  -AutoSetup CANNOT find a Camera, please make sure you have a Camera in the Scene "
                "tagged with 'MainCamera'!";
  EXPECT_TRUE(said);
}

TEST(CameraProfile, LimitsTakeTheCameraPositionOrOpenWide) {
  Strategy s;
  // This position is inside the limits and at the right height, so the frame leaves it alone. Up
  // and down then take its z of -7, left and right its x of 3.
  s.rig->transform().set_position({3, 10, -7});
  s.frames(1);
  CameraProfile& p = s.profile();
  EXPECT_EQ(p.cameraController(), s.controller);
  p.SetLimit_UpMax();
  p.SetLimit_DownMax();
  p.SetLimit_LeftMax();
  p.SetLimit_RightMax();
  EXPECT_FLOAT_EQ(p.UpMax, -7);
  EXPECT_FLOAT_EQ(p.DownMax, -7);
  EXPECT_FLOAT_EQ(p.LeftMax, 3);
  EXPECT_FLOAT_EQ(p.RightMax, 3);
  p.ResetLimit_UpMax();
  p.ResetLimit_DownMax();
  p.ResetLimit_LeftMax();
  p.ResetLimit_RightMax();
  EXPECT_EQ(Vec4(p.UpMax, p.DownMax, p.LeftMax, p.RightMax), Vec4(10000, -10000, -10000, 10000));

  CameraProfile orphan;  // no controller registered in this world any more
  s.rig->set_active(false);
  // Instance is static and outlives the rig being switched off, so it must be cleared by hand for
  // the profile to find no controller.
  CameraController::Instance.reset();
  orphan.SetLimit_UpMax();
  EXPECT_FLOAT_EQ(orphan.UpMax, 40) << "without a controller the limit stays";
}

TEST(CameraProfile, ProfilesAreReadFromTheSceneByName) {
  testing_support::TestWorld t;
  // "Odd" holds two separate mistakes, a key name that does not exist and an unknown field. Both
  // have to be reported, and the profile must still be usable afterwards.
  const char* text = R"({
    "camera_profiles": {
      "Map": { "MoveMode": "ClickDrag", "Height": 30, "RotateLeft": "R", "DragKey": "MiddleMouse" },
      "Odd": { "DragKey": "Thumb", "Heigth": 3 }
    },
    "objects": [ { "name": "Rig", "components": [ { "type": "CameraController", "Camera_Profile": "Map" } ] } ]
  })";
  const SceneReadResult r = read_scene_text(t.world(), t.world().scenes().active(), text, "profiles.json", false);
  const CameraProfile* map = CameraProfile::find_asset("Map");
  // Stops the test here on failure, because the lines below read through the pointer.
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->MoveMode, MovementMode::ClickDrag);
  EXPECT_FLOAT_EQ(map->Height, 30);
  EXPECT_EQ(map->RotateLeft, Key::R);
  EXPECT_EQ(map->DragKey, "MiddleMouse");
  EXPECT_FLOAT_EQ(map->UpMax, 40) << "unset fields keep the new-profile defaults";
  // Joined into one text so that the checks do not depend on the order of the problems, and a
  // failure prints the whole list.
  std::string problems;
  for (const Problem& p : r.problems) problems += p.text() + "\n";
  EXPECT_NE(problems.find("unknown key or mouse button 'Thumb'"), std::string::npos) << problems;
  EXPECT_NE(problems.find("Heigth"), std::string::npos) << problems;
  EXPECT_NE(problems.find("/camera_profiles/Odd/DragKey"), std::string::npos) << problems;
  EXPECT_EQ(CameraProfile::find("Odd")->DragKey, "RightMouse") << "a bad key falls back to the default";
}
