// The openable furniture on small fixtures: the settle rule (exponential approach, the snap on a
// long frame, the drawer's arc), the toggles and their sounds, Morwick's door opener, the
// key-operated door and the ping-pong mover.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "backends/bullet/bullet_backend.h"
#include "backends/null/null_audio_output.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "engine/input/input_system.h"
#include "engine/physics/colliders.h"
#include "game/player/cabnet_open.h"
#include "game/player/door.h"
#include "game/player/door_new.h"
#include "game/player/drawer_open.h"
#include "game/player/moving_object.h"
#include "game/player/open_door_morwick.h"
#include "game/player/steel_almari.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Because 1/64 has no rounding error, frame times add up exactly: 64 frames are 1 s and 352 frames
// are 5.5 s. The tests that check a state one frame before and after a deadline depend on this.
constexpr float kFrame = 1.0f / 64;  // exact in binary

/// A world with sound, input, animation and physics, as the gameplay scene has them.
struct House {
  TestWorld t;
  InputSystem* input = nullptr;
  AudioSystem* audio = nullptr;

  House() {
    auto keys = std::make_unique<InputSystem>();
    // The world takes ownership in add_system, so the plain pointer is taken before the move and
    // is valid as long as the world keeps the system.
    input = keys.get();
    t.world().add_system(std::move(keys), system_order::kInput);
    auto sound = std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>());
    audio = sound.get();
    t.world().add_system(std::move(sound), system_order::kAudio);
    t.world().add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
    install_bullet_physics(t.world());
  }
  // The source is only given its clip here; a test that hears it knows that the code under test
  // started it. An empty name leaves it without a clip.
  AudioSource& sound(const std::string& name, const char* clip = "door_creak") {
    auto& s = t.world().create_object(name).add_component<AudioSource>();
    s.clip = clip;
    return s;
  }
  /// A solid box that rays can hit.
  Object& wall(const std::string& name, const std::string& tag, Vec3 position) {
    Object& o = t.world().create_object(name);
    o.set_tag(tag);
    o.transform().set_position(position);
    // A thin slab, 1 wide, 2 high and 0.1 deep, so its broad side faces a ray along z.
    o.add_component<BoxCollider>().size = {1, 2, 0.1f};
    return o;
  }
};

/// One rotating piece under test: how to toggle it, its pose for an angle, its rate and flag.
struct Piece {
  // Hides the concrete component type so that one test body can run on all the rotating pieces.
  // The `open` and `smooth` accessors return references, which lets a test change the rate as well
  // as read the flag.
  std::string type;
  std::function<Component&(Object&, AudioSource&)> add;
  std::function<void(Component&)> toggle;
  std::function<Quat(float)> pose;
  std::function<bool&(Component&)> open;
  std::function<float&(Component&)> smooth;
};

// Builds the accessors for one component type. The casts from Component are unchecked, so a Piece
// may only be given the component that its own `add` made.
template <class T, class Toggle>
Piece piece(std::string type, Toggle toggle, std::function<Quat(float)> pose) {
  return {type,
          [](Object& o, AudioSource& s) -> Component& {
            auto& c = o.add_component<T>();
            c.doorSound = &s;
            return c;
          },
          [toggle](Component& c) { (static_cast<T&>(c).*toggle)(); },
          std::move(pose),
          [](Component& c) -> bool& { return static_cast<T&>(c).open; },
          [](Component& c) -> float& { return static_cast<T&>(c).smooth; }};
}

// Turns about the upright axis, in degrees: 90 takes +z to +x and +x to -z.
Quat yaw(float a) { return quat_from_euler({0, a, 0}); }
// The tilt goes in x and the opening angle in z. It is worked out here instead of taken from
// kCabinetTilt, so a wrong constant in the game code cannot make the expected pose wrong along
// with it.
Quat tilted(float a) { return quat_from_euler({std::nextafter(-90.0f, -91.0f), 0, a}); }

// The door turns about y alone; the other four are stood up by the tilt and open about their own
// z.
std::vector<Piece> rotating_pieces() {
  return {piece<DoorNew>("DoorNew", &DoorNew::changeDoorState, yaw),
          piece<CabnetOpen>("CabnetOpen", &CabnetOpen::changeCabnetState, tilted),
          piece<cabnetOpen2>("cabnetOpen2", &cabnetOpen2::changeCabnetState, tilted),
          piece<SteelAlmari>("SteelAlmari", &SteelAlmari::ChangeDoorState, tilted),
          piece<steelAlmariRight>("steelAlmariRight", &steelAlmariRight::ChangeDoorState, tilted)};
}

}  // namespace

// The spacing of floats near 90 is 2^-17, so the constant is about -90.0000076. An exact
// comparison is needed, since a tolerance would accept plain -90.
TEST(Furniture, CabinetTiltIsOneFloatStepBelowMinusNinety) {
  EXPECT_EQ(kCabinetTilt, std::nextafter(-90.0f, -91.0f));
  EXPECT_LT(kCabinetTilt, -90.0f);
}

namespace {

/// One rotating piece placed closed, as in the scene.
struct Placed {
  // Must stay the first member: `o` and `c` are references initialised from this world, and
  // members are built in declaration order.
  House h;
  Object& o;
  Component& c;
  explicit Placed(const Piece& p) : o(h.t.world().create_object(p.type)), c(p.add(o, h.sound("Sound"))) {
    o.transform().set_local_rotation(p.pose(0));
  }
  float angle_to(Quat pose) const { return angle_between(o.transform().local_rotation(), pose); }
};

}  // namespace

// Each frame leaves the share 1 - smooth × frame time of the remaining angle, which is 0.96875 at
// rate 2. The test follows one opening from the closed pose to rest, then disturbs the resting
// piece to see it settle again.
TEST(Furniture, EveryRotatingPieceApproachesItsPoseExponentially) {
  for (const Piece& p : rotating_pieces()) {
    SCOPED_TRACE(p.type);
    Placed s(p);
    s.h.t.frames(1, kFrame);
    EXPECT_LT(s.angle_to(p.pose(0)), 0.01f) << "closed pose at rest";

    p.toggle(s.c);
    EXPECT_TRUE(p.open(s.c));
    s.h.t.frames(1, kFrame);
    // One frame covers smooth × frame time of the way: 2/64 of 90 degrees.
    EXPECT_NEAR(s.angle_to(p.pose(90)), 90 * (1 - 2 * kFrame), 0.02f);
    s.h.t.frames(10, kFrame);
    // Eleven frames in all since the toggle: 90 × 0.96875^11 is about 63.5 degrees still to go.
    EXPECT_NEAR(s.angle_to(p.pose(90)), 90 * std::pow(1 - 2 * kFrame, 11.0f), 0.05f);
    s.h.t.frames(600, kFrame);
    // Exact equality, because a settled piece has to hold the pose itself and not a value ever
    // closer to it. The expected pose is normalized to match the stored rotation.
    EXPECT_EQ(s.o.transform().local_rotation(), glm::normalize(p.pose(90))) << "at rest on the open pose";
    // An equal rotation would not show whether the transform was written again, so the stamp is
    // compared across ten resting frames.
    const uint64_t stamp = s.o.transform().chain_stamp();
    s.h.t.frames(10, kFrame);
    EXPECT_EQ(s.o.transform().chain_stamp(), stamp) << "and still there, untouched";
    s.o.transform().set_local_rotation(p.pose(45));  // turned by something else while at rest
    s.h.t.frames(1, kFrame);
    EXPECT_NEAR(s.angle_to(p.pose(90)), 45 * (1 - 2 * kFrame), 0.05f) << "it settles back from there";
  }
}

TEST(Furniture, LongFrameSnapsOntoThePoseOnlyAboveOneOverSmooth) {
  for (const Piece& p : rotating_pieces()) {
    SCOPED_TRACE(p.type);
    Placed s(p);
    // The engine caps a frame at 1/3 s: with the default rate 2 that covers two thirds.
    p.toggle(s.c);
    s.h.t.frames(1, 1.0f);
    // 2 × 1/3 covers 60 of the 90 degrees, which leaves 30.
    EXPECT_NEAR(s.angle_to(p.pose(90)), 30.0f, 0.05f);
    // Rate 4: a 1/3 s frame is longer than 1/4 s, so the piece lands on its pose.
    p.smooth(s.c) = 4;
    p.toggle(s.c);
    // 4 × 1/3 is more than 1, so the step is limited to the whole way. Unlimited, it would carry
    // the piece 20 degrees past the closed pose from the 60 it had reached.
    s.h.t.frames(1, 1.0f);
    EXPECT_LT(s.angle_to(p.pose(0)), 1e-3f);
  }
}

// Uses angles other than the defaults so that both fields are seen to matter, and toggles back
// before the door arrives.
TEST(Furniture, ToggleInMidMotionTurnsBackFromWhereThePieceIs) {
  House h;
  Object& o = h.t.world().create_object("Door");
  auto& door = o.add_component<DoorNew>();
  door.doorSound = &h.sound("Creak");
  door.doorOpenAngel = 120;
  door.doorCloseAngel = -10;
  door.changeDoorState();
  h.t.frames(20, kFrame);
  // Twenty frames from 0 toward 120 cover 1 - 0.96875^20 of the way, about 56 degrees. The two
  // assertions after this make sure that the door is really in mid-motion before it is turned
  // back.
  const float reached = o.transform().local_euler_angles().y;
  ASSERT_GT(reached, 10.0f);
  ASSERT_LT(reached, 100.0f);
  door.changeDoorState();
  h.t.frames(1, kFrame);
  // The way back starts where the door is: about 66 degrees to -10, of which one frame leaves
  // 0.96875, or about 64. Starting from the full open angle would give 130 × 0.96875 instead.
  EXPECT_NEAR(angle_between(o.transform().local_rotation(), yaw(-10)), (reached + 10) * (1 - 2 * kFrame), 0.05f);
  // Pushed out of its pose, it settles back.
  o.transform().set_local_rotation(yaw(45));
  h.t.frames(600, kFrame);
  EXPECT_LT(angle_between(o.transform().local_rotation(), yaw(-10)), 0.01f);
}

TEST(Furniture, TwoTogglesInOneFrameKeepTheStateAndRestartTheSound) {
  House h;
  AudioSource& creak = h.sound("Creak");
  auto& door = h.t.world().create_object("Door").add_component<DoorNew>();
  door.doorSound = &creak;
  auto& drawer = h.t.world().create_object("Drawer").add_component<DrawerOpen>();
  AudioSource& slide = h.sound("Slide", "drawer_slide");
  drawer.DrawerSound = &slide;

  door.changeDoorState();
  drawer.changeDrawerState();
  EXPECT_TRUE(door.open);
  EXPECT_TRUE(drawer.open);
  h.t.frames(10, kFrame);
  ASSERT_TRUE(creak.is_playing());
  // Ten frames are about 0.16 s of sound, so the zero measured after the double toggle can only
  // come from a restart.
  ASSERT_GT(creak.time(), 0.1f);

  door.changeDoorState();
  door.changeDoorState();
  drawer.changeDrawerState();
  drawer.changeDrawerState();
  // Open to closed to open again within one frame: the flag ends where it was, though both toggles
  // ran.
  EXPECT_TRUE(door.open);
  EXPECT_TRUE(drawer.open);
  EXPECT_TRUE(creak.is_playing());
  EXPECT_FLOAT_EQ(creak.time(), 0.0f) << "the second start restarts the sound";
  EXPECT_FLOAT_EQ(slide.time(), 0.0f);
  EXPECT_EQ(h.audio->mixer().voice_count(), 2u) << "one voice a source: restarted, not doubled";
}

TEST(Furniture, ToggleWithoutItsSoundStillFlipsTheFlag) {
  House h;
  auto& door = h.t.world().create_object("Door").add_component<DoorNew>();
  const size_t mark = log_count();
  door.changeDoorState();
  door.changeDoorState();
  EXPECT_FALSE(door.open) << "both toggles went through";
  const auto lines = log_lines_since(mark);
  // Two toggles met the empty reference but one line was logged, so the warning is given once and
  // not per toggle.
  ASSERT_EQ(lines.size(), 1u) << "one warning for the empty sound";
  EXPECT_EQ(lines[0].text, "DoorNew on 'Door': optional reference 'doorSound' is empty; skipped");
}

TEST(Furniture, DrawerFollowsAnArcAboutItsParentsOrigin) {
  House h;
  Object& dresser = h.t.world().create_object("Dresser");
  // The parent stands away from the world origin, so an arc computed in world space would miss the
  // expected points; the positions checked below are local to the dresser.
  dresser.transform().set_position({5, 0, 5});
  Object& o = h.t.world().create_object("Drawer", &dresser);
  auto& drawer = o.add_component<DrawerOpen>();
  drawer.DrawerSound = &h.sound("Slide", "drawer_slide");
  drawer.DrawerCloseAngel = 0;
  drawer.DrawerOpenAngel = 1;
  drawer.y_Value = 0;
  drawer.z_Value = 1;
  o.transform().set_local_position({0, 0, 1});
  drawer.smooth = 32;  // half the remaining way in one 1/64 s frame

  drawer.changeDrawerState();
  h.t.frames(1, kFrame);
  EXPECT_EQ(drawer.current_pos, Vec3(0, 0, 1));
  // The end point takes x from the open angle field, y from y_Value and z from z_Value, so
  // DrawerOpenAngel is a distance along x here and not an angle.
  EXPECT_EQ(drawer.endMarker, Vec3(1, 0, 1));
  // Halfway in angle (22.5 degrees) and halfway in length (1 to √2), not a straight slide.
  const float length = (1 + std::sqrt(2.0f)) / 2;
  const Vec3 p = o.transform().local_position();
  // From (0, 0, 1) to (1, 0, 1) is 45 degrees and a length from 1 to 1.414. Halfway is 22.5
  // degrees at length 1.207, which gives x 0.462 and z 1.115.
  EXPECT_NEAR(p.x, length * std::sin(glm::radians(22.5f)), 1e-4f);
  EXPECT_NEAR(p.z, length * std::cos(glm::radians(22.5f)), 1e-4f);
  EXPECT_GT(p.z, 1.1f) << "off the straight line z = 1";
  h.t.frames(60, kFrame);
  EXPECT_NEAR(glm::length(o.transform().local_position() - Vec3(1, 0, 1)), 0, 1e-4f);

  // Positions on one line through the origin: a straight slide.
  drawer.DrawerOpenAngel = 0;
  // Open and closed x are now both 0, so the target is (0, 0, 3) whatever the flag says, and no
  // toggle is needed.
  drawer.DrawerCloseAngel = 0;
  drawer.z_Value = 3;
  o.transform().set_local_position({0, 0, 1});
  h.t.frames(1, kFrame);
  // The angle between start and target is zero, so only the length is interpolated: half the way
  // from 1 to 3 is 2.
  EXPECT_NEAR(glm::length(o.transform().local_position() - Vec3(0, 0, 2)), 0, 1e-4f);
}

TEST(Furniture, DrawerSnapsOnALongFrame) {
  House h;
  auto& drawer = h.t.world().create_object("Drawer").add_component<DrawerOpen>();
  drawer.DrawerSound = &h.sound("Slide", "drawer_slide");
  drawer.DrawerOpenAngel = 0.4f;
  drawer.y_Value = 0.5f;
  drawer.z_Value = 0.2f;
  drawer.smooth = 4;
  drawer.changeDrawerState();
  // The frame is capped at 1/3 s, and 4 × 1/3 is more than 1, so the drawer must land on its
  // target in this single step.
  h.t.frames(1, 1.0f);
  EXPECT_NEAR(glm::length(drawer.transform().local_position() - Vec3(0.4f, 0.5f, 0.2f)), 0, 1e-5f);
}

namespace {

/// Morwick at the origin looking along +z, a door 2 m ahead.
struct MorwickAtDoor : House {
  // Created before the door, which the constructor body adds later. That puts her ahead of it in
  // scene order, and the test of a door she keeps facing relies on her look running before the
  // door reads its flag.
  Object& morwick = t.world().create_object("Morwick");
  OpenDoorMorwick& opener = morwick.add_component<OpenDoorMorwick>();
  AudioSource& creak = sound("Creak");
  Object* door_object = nullptr;
  DoorNew* door = nullptr;

  explicit MorwickAtDoor(const std::string& tag) {
    door_object = &wall("Door", tag, {0, 1, 2});
    door = &door_object->add_component<DoorNew>();
    door->doorSound = &creak;
    // Raised to the height of the door's position so that her look along +z meets the box.
    morwick.transform().set_position({0, 1, 0});
  }
  // Half a turn points her look along -z, where the fixture puts nothing, so no further look opens
  // the door or schedules another close.
  void turn_away() { morwick.transform().set_rotation(yaw(180)); }
};

}  // namespace

// The refused tags show that the choice is made by tag and not by reach: the ray still reports the
// door while `currentDoor` stays empty and the flag stays down.
TEST(OpenDoorMorwick, OpensHerDoorsSilentlyButNeverTheMainDoor) {
  struct Case {
    const char* tag;
    bool opens;
  };
  for (const Case& c : {Case{"Door", true}, Case{"MorwickDoor", true}, Case{"SilverDoor", true},
                        Case{"BlueDoor", true}, Case{"YellowDoor", true}, Case{"MainDoor", false},
                        Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    MorwickAtDoor m(c.tag);
    m.t.frames(1, kFrame);
    EXPECT_EQ(m.door->open, c.opens);
    EXPECT_EQ(m.opener.currentDoor.get(), c.opens ? m.door_object : nullptr);
    // Checked in the refused cases too; otherwise a ray that missed would pass for a door that was
    // left shut.
    EXPECT_EQ(m.opener.rayhit.object(), m.door_object);
    EXPECT_FALSE(m.creak.is_playing()) << "she opens doors without a sound";
  }
}

TEST(OpenDoorMorwick, DoorFacedOnceClosesFiveAndAHalfSecondsLater) {
  MorwickAtDoor m("Door");
  // A single frame of looking opens the door and schedules one close; she turns away before the
  // next look.
  m.t.frames(1, kFrame);
  m.turn_away();
  ASSERT_TRUE(m.door->open);
  // 350 frames, two short of the 5.5 s. The next two frames bring the total to 352 after the look,
  // and the close has to fall within them.
  m.t.run_for(5.5 - 2 * kFrame, kFrame);
  EXPECT_TRUE(m.door->open);
  m.t.frames(2, kFrame);
  EXPECT_FALSE(m.door->open);
  EXPECT_FALSE(m.creak.is_playing());
  // The player's toggle starts from the flag she left.
  m.door->changeDoorState();
  EXPECT_TRUE(m.door->open);
  EXPECT_TRUE(m.creak.is_playing());
}

TEST(OpenDoorMorwick, DoorSheKeepsFacingIsClosedFiveAndAHalfSecondsAfterHerFirstLook) {
  MorwickAtDoor m("Door");
  // At rate 0.2 about 30 of the 90 degrees are still left after 5.5 s, so the further swing can be
  // measured. At the default rate the door would already be at rest.
  m.door->smooth = 0.2f;  // slow enough to see it still swinging after 5.5 s
  m.t.frames(1, kFrame);
  // 351 frames after the first look, one short of the scheduled close.
  m.t.run_for(5.5 - kFrame, kFrame);
  EXPECT_TRUE(m.door->open);
  // The close scheduled by her first look runs after this frame's look: the flag drops...
  m.t.frames(1, kFrame);
  EXPECT_FALSE(m.door->open);
  // ...and every later look opens it again before the door reads it (the door comes after her
  // in scene order), so it keeps swinging open while she faces it.
  const float before = angle_between(m.door_object->transform().local_rotation(), yaw(90));
  m.t.frames(20, kFrame);
  // Twenty frames at this rate take about 6 percent off the remaining angle, close to 2 degrees.
  // The margin of 0.5 rules out a door that stands still or turns back on the dropped flag.
  EXPECT_LT(angle_between(m.door_object->transform().local_rotation(), yaw(90)), before - 0.5f);
}

// A scheduled close does not remember its door; it acts on `currentDoor` when it runs. Opening a
// second door in the meantime therefore leaves the first one open.
TEST(OpenDoorMorwick, PendingCloseActsOnTheDoorSheOpenedLast) {
  MorwickAtDoor m("Door");
  // The box keeps its orientation, so from the origin her look along +x meets its 0.1 deep side.
  Object& second = m.wall("Second", "BlueDoor", {3, 1, 0});
  auto& blue = second.add_component<DoorNew>();
  blue.doorSound = &m.creak;
  m.t.frames(1, kFrame);
  m.morwick.transform().set_rotation(yaw(90));  // +z turned to +x: the blue door
  m.t.frames(1, kFrame);
  m.morwick.transform().set_rotation(yaw(-90));  // nothing there
  EXPECT_EQ(m.opener.currentDoor.get(), &second);
  // Long enough for both scheduled closes to run. Both find the blue door in `currentDoor`, and
  // nothing closes the first.
  m.t.run_for(5.6, kFrame);
  EXPECT_FALSE(blue.open);
  EXPECT_TRUE(m.door->open) << "the first door's close ran on the door opened after it";
}

namespace {

/// The player's camera looking at a lock 1 m ahead, the key door beside it.
struct KeyDoor : House {
  // The Door component sits on the camera, not on the moving door: the ray starts from here, and
  // the animation and the sound belong to other objects that the constructor wires in.
  Object& camera = t.world().create_object("Camera");
  Door& door = camera.add_component<Door>();
  Object& lock = wall("Lock", "LockTag", {0, 0, 1});
  ClipPlayer& animation = t.world().create_object("KeyDoor").add_component<ClipPlayer>();
  AudioSource& audio = sound("LockSound", "");

  KeyDoor() {
    for (bool opening : {true, false}) {
      AnimationClip clip;
      clip.name = opening ? "TestKeyDoorOpen" : "TestKeyDoorClose";
      clip.length = 0.5f;
      // The keys turn y from this angle to 90 minus it within 0.5 s: 0 to 90 for opening, 90 to 0
      // for closing.
      const float from = opening ? 0.0f : 90.0f;
      clip.tracks.push_back({"", {}, {{0, {0, from, 0}}, {0.5f, {0, 90 - from, 0}}}, {}});
      AnimationClip::define(std::move(clip));
    }
    // Nothing plays by itself, so a running clip in these tests can only have been started by the
    // Q press.
    animation.play_on_start = false;
    door._Animation = &animation;
    door._AudioSource = &audio;
    door.audioClipLock = "lock_click";
    door.animationOpenClip = "TestKeyDoorOpen";
    door.animationCloseClip = "TestKeyDoorClose";
    // The lock stands 1 m ahead, within this reach of 2; a later test cuts the reach to 0.5 to put
    // the same lock out of range.
    door.RayDistance = 2;
    door.NameTagLock = "LockTag";
  }
  /// Q down for one frame, then up.
  void press_q() {
    // The key has to be down for a whole frame to be noticed, and it is released in a frame of its
    // own so that the next call counts as a new press.
    input->queue_key(Key::Q, true);
    t.frames(1, kFrame);
    input->queue_key(Key::Q, false);
    t.frames(1, kFrame);
  }
};

}  // namespace

// `num` selects the next action: at 0 a press plays the open clip and moves it to 1, at 1 a press
// plays the close clip and wraps to 0. A press during an animation changes neither the number nor
// the clip.
TEST(KeyDoor, QOnTheLockAlternatesOpenAndCloseAndIsIgnoredWhileAnimating) {
  KeyDoor k;
  k.press_q();
  EXPECT_EQ(k.door.num, 1);
  EXPECT_TRUE(k.animation.is_playing("TestKeyDoorOpen"));
  EXPECT_EQ(k.audio.clip.name, "lock_click");
  EXPECT_TRUE(k.audio.is_playing());

  k.press_q();  // the open animation still runs
  EXPECT_EQ(k.door.num, 1);
  EXPECT_TRUE(k.animation.is_playing("TestKeyDoorOpen"));

  // Longer than the 0.5 s clip, so the next press meets an idle player and is accepted.
  k.t.run_for(0.6, kFrame);
  ASSERT_FALSE(k.animation.is_playing());
  k.press_q();
  EXPECT_EQ(k.door.num, 0) << "wraps after the close";
  EXPECT_TRUE(k.animation.is_playing("TestKeyDoorClose"));
}

// Takes away one condition at a time: the key, the tag, then the reach. `num` must stay 0
// throughout, and the checks at the end show that no animation or sound was started either.
TEST(KeyDoor, NothingHappensOffTheLockOrOutOfReachOrWithoutQ) {
  KeyDoor k;
  k.t.frames(5, kFrame);
  EXPECT_EQ(k.door.num, 0) << "no key";
  k.lock.set_tag("Other");
  k.press_q();
  EXPECT_EQ(k.door.num, 0) << "another tag";
  // The right tag is put back first, so the short reach is the only reason left for the next press
  // to fail.
  k.lock.set_tag("LockTag");
  k.door.RayDistance = 0.5f;
  k.press_q();
  EXPECT_EQ(k.door.num, 0) << "out of reach";
  EXPECT_FALSE(k.animation.is_playing());
  EXPECT_FALSE(k.audio.is_playing());
}

TEST(MovingObject, PingPongsBetweenItsTwoLocationsOnGameTime) {
  House h;
  Object& a = h.t.world().create_object("A");
  Object& b = h.t.world().create_object("B");
  b.transform().set_position({4, 0, 2});
  auto& mover = h.t.world().create_object("Mover").add_component<MovingObject>();
  // The order sets the direction: the mover is at the first location at time 0 and heads for the
  // second.
  mover.Locations = {&a, &b};
  struct Step {
    int frames;
    float x;
  };
  // Speed 2: from one end to the other in 0.5 s; 16 frames of 1/64 s are a quarter second.
  for (const Step& s : {Step{16, 2}, Step{16, 4}, Step{16, 2}, Step{16, 0}, Step{8, 1}}) {
    // The steps add up: after 16, 32, 48, 64 and 72 frames the time is 0.25, 0.5, 0.75, 1 and
    // 1.125 s. Doubled and folded back at 1, that is 0.5, 1, 0.5, 0 and 0.25 of the way, or x 2,
    // 4, 2, 0 and 1.
    h.t.frames(s.frames, kFrame);
    EXPECT_NEAR(mover.transform().position().x, s.x, 1e-4f) << "at " << game_time();
    // B lies at (4, 0, 2), so on the line from the origin z is half of x.
    EXPECT_NEAR(mover.transform().position().z, s.x / 2, 1e-4f);
  }
  EXPECT_EQ(mover.myTransform.get(), &mover.object());
  // Slowed time slows it.
  set_time_scale(0);
  const float x = mover.transform().position().x;
  h.t.frames(10, kFrame);
  EXPECT_FLOAT_EQ(mover.transform().position().x, x);
}

namespace {

/// Instantiates a prefab and returns its root; every problem it logs fails the test.
Object& placed(TestWorld& t, const std::string& prefab) {
  const size_t before = log_count();
  Object* root = instantiate_prefab(t.world(), "prefabs/" + prefab);
  for (const auto& line : log_lines_since(before))
    if (line.level == LogLevel::Error) ADD_FAILURE() << prefab << ": " << line.text;
  EXPECT_NE(root, nullptr) << prefab;
  // After a failed load an empty object stands in, so the returned reference is valid and the test
  // can go on to its own checks.
  return root ? *root : t.world().create_object("missing");
}

/// The piece of `T` in the prefab: wired to a sound, tagged, and placed in its closed pose.
template <class T>
T* piece_in(Object& root, const std::string& tag) {
  std::vector<T*> found;
  root.get_components_in_children(found);
  EXPECT_EQ(found.size(), 1u);
  // None found returns null, which callers have to check before use. More than one fails the count
  // above, yet the test goes on with the first.
  if (found.empty()) return nullptr;
  T* p = found[0];
  EXPECT_EQ(p->object().tag(), tag);
  EXPECT_NE(p->object().template get_component<BoxCollider>(), nullptr) << "the look ray hits the piece itself";
  EXPECT_FALSE(p->open);
  return p;
}

}  // namespace

TEST(FurniturePrefabs, DoorsCarryTheirTagsSoundsAndStartClosed) {
  struct Case {
    const char* prefab;
    const char* tag;
  };
  for (const Case& c : {Case{"door.json", "Door"}, Case{"door_silver.json", "SilverDoor"},
                        Case{"door_yellow.json", "YellowDoor"}, Case{"door_blue.json", "BlueDoor"},
                        Case{"door_main.json", "MainDoor"}}) {
    SCOPED_TRACE(c.prefab);
    House h;
    Object& root = placed(h.t, c.prefab);
    DoorNew* door = piece_in<DoorNew>(root, c.tag);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->doorSound);
    EXPECT_TRUE(door->doorSound->clip) << "a sound that exists";
    // The closed angle is read from the door itself, since a prefab may use another value than the
    // default; what counts is that the placed rotation agrees with it.
    EXPECT_LT(angle_between(door->transform().local_rotation(), yaw(door->doorCloseAngel)), 1e-3f);
    // Open, it swings clear of the frame toward the front.
    door->changeDoorState();
    h.t.frames(240, kFrame);
    // A point near the free edge, 1.08 out along the door's own x. A quarter turn brings it to
    // about z = -1.08, so the limit of -1 asks for a nearly full opening in the right direction.
    const Vec3 edge = door->transform().transform_point({1.08f, 1, 0});
    EXPECT_LT(edge.z, -1.0f);
  }
}

TEST(FurniturePrefabs, CabinetsAlmirahAndDrawerAreWiredAndStartInTheirClosedPoses) {
  House h;
  Object& cabinet = placed(h.t, "cabinet.json");
  Object& cupboard = placed(h.t, "cabinet2.json");
  Object& almirah = placed(h.t, "almirah.json");
  Object& table = placed(h.t, "bedside_drawer.json");

  CabnetOpen* first = piece_in<CabnetOpen>(cabinet, "Cabnet");
  cabnetOpen2* second = piece_in<cabnetOpen2>(cupboard, "Cabnet2");
  ASSERT_TRUE(first && second);
  // Both cabinet types have the same method and field names, so a mix-up in the prefab would
  // otherwise be hard to notice.
  EXPECT_EQ(cupboard.find_child("Door")->get_component<CabnetOpen>(), nullptr) << "two distinct types";
  EXPECT_TRUE(first->doorSound && second->doorSound);
  EXPECT_LT(angle_between(first->transform().local_rotation(), cabinet_pose(first->CabnetCloseAngel)), 1e-3f);

  // AlmirahDoor is the common base of the left and right leaf, so one search finds both and one
  // loop can open them.
  std::vector<AlmirahDoor*> leaves;
  almirah.get_components_in_children(leaves);
  ASSERT_EQ(leaves.size(), 2u);
  SteelAlmari* left = almirah.find_child("SteelAlamriLeft")->get_component<SteelAlmari>();
  steelAlmariRight* right = almirah.find_child("SteelAlamriRight")->get_component<steelAlmariRight>();
  ASSERT_TRUE(left && right);
  EXPECT_TRUE(left->doorSound && right->doorSound);
  // A source plays one voice at a time, so with a shared source opening the second leaf would cut
  // off the sound of the first.
  EXPECT_NE(left->doorSound.get(), right->doorSound.get());

  DrawerOpen* drawer = piece_in<DrawerOpen>(table, "Drawer");
  ASSERT_NE(drawer, nullptr);
  EXPECT_TRUE(drawer->DrawerSound);

  // Opened, both almirah doors and the cabinet doors swing toward the front (-z), and the drawer
  // comes straight out of the front.
  const Vec3 drawer_closed = drawer->transform().position();
  for (AlmirahDoor* leaf : leaves) leaf->ChangeDoorState();
  first->changeCabnetState();
  second->changeCabnetState();
  drawer->changeDrawerState();
  h.t.frames(300, kFrame);
  // The list type is spelled out because four different pointer types would not deduce to a common
  // one.
  for (Component* c : std::initializer_list<Component*>{left, right, first, second}) {
    const Vec3 hinge = c->transform().position();
    const Vec3 mid_panel = c->object().find_child("Panel")->transform().position();
    EXPECT_LT(mid_panel.z - hinge.z, -0.2f) << c->object().name() << " opens outward";
    // The tilt of about -90 degrees turns local z into height, so the panel must stand above its
    // hinge by its own local z.
    EXPECT_NEAR(mid_panel.y - hinge.y, c->object().find_child("Panel")->transform().local_position().z, 1e-3f)
        << "stood up by the tilt";
  }
  const Vec3 drawer_open = drawer->transform().position();
  // The drawer travels DrawerOpenAngel as a distance toward -z; the next two checks make sure that
  // it neither drifts sideways nor changes height.
  EXPECT_NEAR(drawer_open.z - drawer_closed.z, -drawer->DrawerOpenAngel, 1e-3f);
  EXPECT_NEAR(drawer_open.x, drawer_closed.x, 1e-4f);
  EXPECT_NEAR(drawer_open.y, drawer_closed.y, 1e-4f);
}

TEST(FurniturePrefabs, TorchStartsLoweredWithItsLightOff) {
  House h;
  // The scene that places the torch defines its clips.
  for (const char* name : {"Up", "Down"}) {
    AnimationClip clip;
    clip.name = name;
    clip.length = 0.3f;
    AnimationClip::define(std::move(clip));
  }
  Object& torch = placed(h.t, "torch.json");
  auto* player = torch.get_component<ClipPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->play_on_start);
  // The order of the clips is checked along with their names, so code that picks a clip by index
  // gets "Up" at 0 and "Down" at 1.
  ASSERT_EQ(player->clips.size(), 2u);
  EXPECT_EQ(player->clips[0].name, "Up");
  EXPECT_EQ(player->clips[1].name, "Down");
  Object* light = torch.find_child("Flashlight");
  ASSERT_NE(light, nullptr);
  EXPECT_FALSE(light->active_self());
}
