// The torch's flicker and F key, and footsteps over a strip of tagged floors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/bullet_backend.h"
#include "backends/null/null_audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/colliders.h"
#include "engine/render/light.h"
#include "game/player/flash.h"
#include "game/player/flash_light.h"
#include "game/player/foot_step_sound.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr float kTorchFrame = 1.0f / 64;  // exact in binary, so delays add up exactly

// A world with input, audio and Bullet physics, shared by all the tests below. Sound goes to a
// null output, so playback can be followed through the AudioSource alone.
struct Room {
  TestWorld t;
  InputSystem* input = nullptr;
  Room() {
    auto keys = std::make_unique<InputSystem>();
    // The raw pointer is taken before the move, which leaves `keys` null. The world then owns the
    // system, so `input` is valid only as long as `t` lives.
    input = keys.get();
    t.world().add_system(std::move(keys), system_order::kInput);
    t.world().add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
    install_bullet_physics(t.world());
  }
  void frames(int n) { t.frames(n, kTorchFrame); }
  // Only queues the change, so each test runs a frame afterwards before it looks at the effect.
  void hold(Key key, bool down) { input->queue_key(key, down); }
};

/// A lamp whose flicker is set up before it comes to life, as a scene file sets it.
struct Lamp {
  // `o` has to stay declared before `f` and `light`: members are initialised in declaration order,
  // and both of the others are built from it.
  Object& o;
  flash& f;
  Light* light;
  Lamp(Room& r, float delay, bool start_at_min, bool with_light = true)
      : o(make(r)), f(o.add_component<flash>()), light(with_light ? &o.add_component<Light>() : nullptr) {
    f.delay = delay;
    f.minIntensity = 0.5f;
    f.maxIntensity = 2;
    f.startAtMin = start_at_min;
    // Activation comes last, so the component starts with these values and not with its defaults.
    // The first check of the flicker test reads the intensity before a single frame has run.
    o.set_active(true);
  }
  // Static because it runs in the initialiser list, before the lamp's own members exist. The
  // object is made inactive before a component is added to it.
  static Object& make(Room& r) {
    Object& o = r.t.world().create_object("Lamp");
    o.set_active(false);
    return o;
  }
};

}  // namespace

TEST(Torch, FlickerStartsAtItsChosenEndAndSwitchesEveryDelay) {
  for (bool start_at_min : {false, true}) {
    SCOPED_TRACE(start_at_min);
    Room r;
    // The delay is 4/64 = 0.0625 s. Three frames add up to 3/64 and change nothing, the fourth
    // reaches the delay exactly and switches, and the eighth switches back.
    Lamp lamp(r, 4 * kTorchFrame, start_at_min);
    const float first = start_at_min ? 0.5f : 2.0f, second = start_at_min ? 2.0f : 0.5f;
    EXPECT_EQ(lamp.light->intensity, first) << "set when created";
    r.frames(3);
    EXPECT_EQ(lamp.light->intensity, first);
    r.frames(1);
    EXPECT_EQ(lamp.light->intensity, second);
    r.frames(4);
    EXPECT_EQ(lamp.light->intensity, first);
  }
}

TEST(Torch, FlickerWithNoDelaySwitchesEveryFrame) {
  Room r;
  Lamp lamp(r, 0, false);
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    r.frames(1);
    seen.push_back(lamp.light->intensity);
  }
  // The lamp starts at its maximum of 2, so the first frame already brings 0.5.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 2, 0.5f, 2}));
}

TEST(Torch, FlickerStopsOnceTheIntensityIsSetToAThirdValue) {
  Room r;
  Lamp lamp(r, 0, false);
  // 1.25 lies between the two ends and equals neither 0.5 nor 2. Neither the frames nor a direct
  // call to ToggleLight moves it from there.
  lamp.light->intensity = 1.25f;
  r.frames(5);
  EXPECT_EQ(lamp.light->intensity, 1.25f);
  lamp.f.ToggleLight();
  EXPECT_EQ(lamp.light->intensity, 1.25f);
}

TEST(Torch, WithoutALightFlickerAndFKeyDoNothing) {
  Room r;
  Lamp lamp(r, 0, false, false);
  flashLight& key = lamp.o.add_component<flashLight>();
  r.hold(Key::F, true);
  r.frames(3);
  EXPECT_FALSE(lamp.f.myLight);
  EXPECT_FALSE(key.fL);
  // The clock stays at zero after three frames, so time doesn't build up while there is no light
  // to switch.
  EXPECT_EQ(lamp.f.timeElapsed, 0) << "no light, no clock";
}

TEST(Torch, FKeyFlipsTheLightOncePerPress) {
  Room r;
  Object& o = r.t.world().create_object("Torch");
  Light& light = o.add_component<Light>();
  o.add_component<flashLight>();
  r.frames(1);
  std::vector<bool> seen;
  for (int press = 0; press < 3; ++press) {
    r.hold(Key::F, true);
    r.frames(3);  // held: only the frame it went down counts
    seen.push_back(light.enabled());
    r.hold(Key::F, false);
    // The release needs a frame of its own, or the next press would not be seen as a new one.
    r.frames(1);
  }
  // The light starts enabled, so three presses give off, on, off.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

namespace {

/// A strip of floors along x, one metre each: Metal, Tree, Grass, Dirt, Water, an untagged one
/// and Grass without clips; the feet are moved from one to the next.
struct Walk : Room {
  Object& feet;
  AudioSource& source;
  FootStepSound& steps;
  // The first five entries are in the same order as marks(), so one index serves for both. Grass
  // comes twice: floor 2 is used with clips and floor 6 without.
  static constexpr const char* kFloors[] = {"Metal", "Tree", "Grass", "Dirt", "Water", "Untagged", "Grass"};

  Walk()
      : feet(t.world().create_object("Feet")),
        source(feet.add_component<AudioSource>()),
        steps(feet.add_component<FootStepSound>()) {
    for (int i = 0; i < 7; ++i) {
      Object& floor = t.world().create_object(std::string("Floor") + std::to_string(i));
      floor.set_tag(kFloors[i]);
      // Centres are 10 m apart and each box is 1 m wide, leaving 9 m of nothing between floors.
      // With a height of 0.2 centred at -0.1, the top face lies at y = 0.
      floor.transform().set_position({static_cast<float>(i) * 10, -0.1f, 0});
      floor.add_component<BoxCollider>().size = {1, 0.2f, 1};
    }
    steps.RayGo = &feet;
    steps.AS = &source;
    steps.PitchWalk = 1;
    steps.PitchRun = 1.5f;
    steps.clipsMetal = {AssetRef<AudioClip>{"footstep_metal_1"}, AssetRef<AudioClip>{"footstep_metal_2"}};
    steps.clipsTree = {AssetRef<AudioClip>{"footstep_wood_1"}, AssetRef<AudioClip>{"footstep_wood_2"},
                       AssetRef<AudioClip>{"footstep_wood_3"}};
    steps.clipsGrass = {AssetRef<AudioClip>{"footstep_grass_1"}, AssetRef<AudioClip>{"footstep_grass_2"}};
    steps.clipsDirt = {AssetRef<AudioClip>{"footstep_dirt_1"}, AssetRef<AudioClip>{"footstep_dirt_2"}};
    steps.clipsWater = {AssetRef<AudioClip>{"footstep_water_1"}, AssetRef<AudioClip>{"footstep_water_2"}};
    on(0);
  }
  /// Stands on floor `i`, half a metre above it.
  void on(int i) { feet.transform().set_position({static_cast<float>(i) * 10, 0.5f, 0}); }
  void on_grass_without_clips() {
    // The clips belong to the component and not to a floor, so floor 2 loses them as well.
    steps.clipsGrass.clear();
    on(6);
  }
  std::string clip() const { return source.clip.name; }
  std::vector<int> marks() const { return {steps.go, steps.go1, steps.go2, steps.go3, steps.go4}; }
};

}  // namespace

TEST(Footsteps, EachSurfacePlaysOneOfItsOwnClipsAndMarksItself) {
  Walk w;
  w.hold(Key::W, true);
  const std::vector<std::string> prefixes = {"footstep_metal_", "footstep_wood_", "footstep_grass_", "footstep_dirt_",
                                             "footstep_water_"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(Walk::kFloors[i]);
    w.on(i);
    w.frames(1);
    // With a start position of 0, rfind can match only at the beginning: 0 means the name has the
    // prefix, and npos means it doesn't.
    EXPECT_EQ(w.clip().rfind(prefixes[static_cast<size_t>(i)], 0), 0u) << w.clip();
    EXPECT_TRUE(w.source.is_playing());
    std::vector<int> expected(5, 0);
    expected[static_cast<size_t>(i)] = 1;
    // Comparing the whole list also proves that the mark of the previous floor was cleared. On
    // Grass it must be {0, 0, 1, 0, 0}.
    EXPECT_EQ(w.marks(), expected);
  }
}

TEST(Footsteps, ANewSurfaceCutsTheStepAndAnUnknownOneIsSilent) {
  Walk w;
  w.hold(Key::W, true);
  w.on(2);
  w.frames(1);
  ASSERT_TRUE(w.source.is_playing());
  const float into_grass = w.source.time();
  w.frames(3);
  EXPECT_GT(w.source.time(), into_grass) << "the grass step plays on";
  w.on(1);
  w.frames(1);
  EXPECT_EQ(w.clip().rfind("footstep_wood_", 0), 0u) << "cut at once, not after the grass step";
  // The grass step had been running for about four frames, so a time under two frames shows that
  // playback began again.
  EXPECT_LT(w.source.time(), 2 * kTorchFrame);
  w.on(5);
  w.frames(1);
  EXPECT_FALSE(w.source.is_playing());
  EXPECT_EQ(w.marks(), std::vector<int>(5, 0));
  // Above nothing: the frame's work ends and the source is left as it was.
  w.on(1);
  w.frames(1);
  // The last floor ends at x = 60.5, so there is nothing below the feet here.
  w.feet.transform().set_position({100, 0.5f, 0});
  w.frames(1);
  EXPECT_TRUE(w.source.is_playing());
  EXPECT_EQ(w.steps.go1, 1);
}

TEST(Footsteps, AStepThatEndsIsFollowedByAnotherOfTheSameSurface) {
  Walk w;
  w.hold(Key::W, true);
  w.on(1);
  w.frames(1);
  std::vector<std::string> clips = {w.clip()};
  // The limit of 600 passes ends the loop if steps stop coming, and the size check below then
  // fails.
  for (int i = 0; i < 600 && clips.size() < 8; ++i) {
    w.frames(1);
    if (w.source.is_playing()) continue;
    w.frames(1);
    ASSERT_TRUE(w.source.is_playing()) << "a new step starts in the frame after the last one ended";
    clips.push_back(w.clip());
  }
  ASSERT_EQ(clips.size(), 8u);
  for (const std::string& c : clips) EXPECT_EQ(c.rfind("footstep_wood_", 0), 0u) << c;
  // std::unique drops only neighbouring duplicates, so the names are sorted first. For example 1,
  // 3, 1 becomes 1, 1, 3 and leaves two distinct clips.
  std::sort(clips.begin(), clips.end());
  EXPECT_GT(std::unique(clips.begin(), clips.end()) - clips.begin(), 1) << "the steps are drawn at random";
}

TEST(Footsteps, ReleasingTheKeysStopsTheStepButKeepsTheOtherMarks) {
  Walk w;
  w.hold(Key::D, true);
  w.on(1);
  w.frames(1);
  w.hold(Key::D, false);
  w.frames(1);
  EXPECT_FALSE(w.source.is_playing());
  EXPECT_EQ(w.clip(), "");
  EXPECT_EQ(w.steps.go1, 1) << "only the metal mark is cleared";
  // Walking on tree again: the mark is still set, and the stopped source starts a step at once.
  w.hold(Key::S, true);
  w.frames(1);
  EXPECT_TRUE(w.source.is_playing());
  EXPECT_EQ(w.clip().rfind("footstep_wood_", 0), 0u);
  w.hold(Key::S, false);
  w.on(0);
  // No frame runs between releasing S and pressing A, so the walk passes straight from tree to
  // metal.
  w.hold(Key::A, true);
  w.frames(1);
  w.hold(Key::A, false);
  w.frames(1);
  EXPECT_EQ(w.steps.go, 0);
}

TEST(Footsteps, RunningIsShiftWithWAndRaisesThePitch) {
  Walk w;
  struct Case {
    std::vector<Key> held;
    float pitch;
  };
  // Only left Shift together with W runs. The row after the running one also shows that the pitch
  // comes back down from 1.5 to 1.
  const std::vector<Case> cases = {{{Key::W}, 1},
                                   {{Key::LeftShift, Key::W}, 1.5f},
                                   {{Key::LeftShift, Key::S}, 1},
                                   {{Key::LeftShift}, 1},
                                   {{Key::RightShift, Key::W}, 1}};
  for (const Case& c : cases) {
    for (Key k : c.held) w.hold(k, true);
    w.frames(1);
    EXPECT_EQ(w.source.pitch, c.pitch) << c.held.size() << " keys, first " << static_cast<int>(c.held[0]);
    for (Key k : c.held) w.hold(k, false);
    // This frame takes in the releases, so no key carries over into the next case.
    w.frames(1);
  }
}

TEST(Footsteps, ASurfaceWithoutClipsIsSilent) {
  Walk w;
  w.hold(Key::W, true);
  w.on(0);
  // A metal step is started first, so the silence below means that a playing step was stopped and
  // its clip removed.
  w.frames(1);
  w.on_grass_without_clips();
  w.frames(3);
  EXPECT_FALSE(w.source.is_playing());
  EXPECT_EQ(w.clip(), "");
  // Grass is still marked as the current surface, although it has nothing to play.
  EXPECT_EQ(w.marks(), (std::vector<int>{0, 0, 1, 0, 0}));
}
