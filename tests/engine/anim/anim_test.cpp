// Clips authored in scene files: timing, speeds, wrapping, events; the state machine's bool
// parameters and transitions; game time drives both.
#include <gtest/gtest.h>

#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "tests/engine/ui/recorder.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {
// Plays clips read from this scene text through a world with an AnimationSystem, advancing game
// time in fixed frames and then checking poses, events and states. Torch carries a ClipPlayer
// whose default clip moves its child Arm, and a Recorder that collects the event arguments. Box
// carries an AnimationController that slides it between y = 0 and y = -300 as IsOpen changes. The
// last test needs none of this: it checks wrap arithmetic directly and reads a faulty scene of its
// own.
constexpr const char* kScene = R"({
  "clips": {
    "Lift": { "tracks": [ { "path": "Arm", "position": [[0, 0, 0, 0], [1, 0, 2, 0]] } ],
              "events": [ { "time": 0, "method": "Note", "arg": "start" },
                          { "time": 0.5, "method": "Note", "arg": "half" } ] },
    "Spin": { "wrap": "Loop", "length": 1, "tracks": [ { "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]] } ],
              "events": [ { "time": 0.25, "method": "Note", "arg": "tick" } ] },
    "BoxOpen": { "tracks": [ { "position": [[0, 0, -300, 0], [0.25, 0, 0, 0]] } ] },
    "BoxClose": { "tracks": [ { "position": [[0, 0, 0, 0], [0.25, 0, -300, 0]] } ] }
  },
  "objects": [
    { "id": "torch", "name": "Torch", "components": [
        { "type": "ClipPlayer", "clip": "Lift", "clips": ["Spin"], "play_on_start": false },
        { "type": "Recorder" } ],
      "children": [ { "id": "arm", "name": "Arm" } ] },
    { "id": "box", "name": "Box", "components": [
        { "type": "AnimationController", "default_state": "Closed",
          "parameters": [ { "name": "IsOpen" } ],
          "states": [ { "name": "Closed", "clip": "BoxClose" }, { "name": "Open", "clip": "BoxOpen" } ],
          "transitions": [
            { "from": "Closed", "to": "Open", "conditions": [ { "parameter": "IsOpen", "value": true } ] },
            { "from": "Open", "to": "Closed", "conditions": [ { "parameter": "IsOpen", "value": false } ] } ] } ] }
  ]
})";

// Each test gets a new world and a new reading of the scene, so clip speeds and parameters set in
// one do not reach the next. The two pointers refer to objects found in that world.
struct AnimFixture : ::testing::Test {
  TestWorld t{false};
  Object* torch = nullptr;
  Object* box = nullptr;
  void SetUp() override {
    t.world().add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
    auto result = read_scene_text(t.world(), t.world().scenes().active(), kScene, "anim.json");
    // A problem in the scene text fails the test here, with its own message, rather than later as
    // a puzzling pose.
    for (const auto& p : result.problems) ADD_FAILURE() << p.text();
    torch = t.world().find("Torch");
    box = t.world().find("Box");
    ASSERT_TRUE(torch && box);
  }
  ClipPlayer& player() { return *torch->get_component<ClipPlayer>(); }
  Recorder& recorder() { return *torch->get_component<Recorder>(); }
  // Lift raises Arm from 0 to 2 in one second, so the height reads as twice the clip time.
  float arm_y() { return torch->find_child("Arm")->transform().local_position().y; }
  /// Runs `seconds` of game time in frames of 0.05 s.
  void run(float seconds) { t.run_for(seconds, 0.05f); }
};
}  // namespace

TEST_F(AnimFixture, ClipPlaysForItsLengthAtItsSpeed) {
  struct Case {
    float speed, after, y;
    bool playing;
  };
  // Expected height is 2 * speed * time, held at 2 once the clip time reaches its length of 1. At
  // half speed one second is only 0.5 of clip time: height 1 and still playing. At speed 1 three
  // seconds still give 2.
  const Case cases[] = {{1, 0.5f, 1, true}, {1, 1.0f, 2, false}, {2, 0.25f, 1, true}, {2, 0.5f, 2, false},
                        {0.5f, 1.0f, 1, true}, {1, 3.0f, 2, false}};
  for (const Case& c : cases) {
    player().set_speed("Lift", c.speed);
    ASSERT_TRUE(player().play());
    EXPECT_TRUE(player().is_playing("Lift"));
    run(c.after);
    EXPECT_NEAR(arm_y(), c.y, 1e-4) << "speed " << c.speed << " after " << c.after;
    EXPECT_EQ(player().is_playing(), c.playing) << "speed " << c.speed << " after " << c.after;
  }
}

TEST_F(AnimFixture, EventsFireOnceAtTheirTimeAndOnEveryLoop) {
  player().play();
  t.frames(1, 0.05f);
  EXPECT_EQ(recorder().notes, (std::vector<std::string>{"start"}));
  run(2);
  // Two more seconds run well past the clip's end, so a repeat of either event would show up here.
  EXPECT_EQ(recorder().notes, (std::vector<std::string>{"start", "half"}));
  recorder().notes.clear();
  ASSERT_TRUE(player().play("Spin"));
  // Spin is 1 second long with its event at 0.25, so 2.5 seconds pass it at 0.25, 1.25 and 2.25.
  run(2.5f);
  EXPECT_EQ(recorder().notes.size(), 3u) << "a looping clip's event fires on each pass";
  EXPECT_TRUE(player().is_playing("Spin")) << "loops never finish";
  // The third pass is half done, so the turn is 45 of its 90 degrees. The track names no path and
  // therefore turns Torch itself.
  EXPECT_NEAR(angle_between(torch->transform().local_rotation(), quat_from_euler({0, 45, 0})), 0, 0.5f);
  const size_t mark = log_count();
  EXPECT_FALSE(player().play("Nope"));
  // An unknown clip is refused with exactly one log line.
  EXPECT_EQ(log_lines_since(mark).size(), 1u);
}

TEST_F(AnimFixture, GameTimeDrivesPlaybackSoAFrozenGameFreezesIt) {
  player().play();
  run(0.5f);
  set_time_scale(0);
  // These frames amount to 1.5 seconds, enough to finish the clip if they counted.
  t.frames(30, 0.05f);
  EXPECT_NEAR(arm_y(), 1, 1e-4);
  EXPECT_TRUE(player().is_playing());
  // Back at normal speed, the clip needs only its remaining half second, which shows that it
  // resumed rather than restarted.
  set_time_scale(1);
  run(0.5f);
  EXPECT_FALSE(player().is_playing());
}

TEST_F(AnimFixture, ControllerFollowsItsBoolParameter) {
  auto& box_anim = *box->get_component<AnimationController>();
  t.frames(1, 0.05f);
  EXPECT_EQ(box_anim.current_state(), "Closed");
  // The slide takes 0.25 seconds, so half a second leaves the box resting at the clip's last key.
  run(0.5f);
  EXPECT_NEAR(box->transform().local_position().y, -300, 1e-3);
  box_anim.set_bool("IsOpen", true);
  t.frames(1, 0.05f);
  EXPECT_EQ(box_anim.current_state(), "Open");
  run(0.5f);
  EXPECT_NEAR(box->transform().local_position().y, 0, 1e-3) << "slid in";
  box_anim.set_bool("IsOpen", false);
  run(0.5f);
  EXPECT_EQ(box_anim.current_state(), "Closed");
  EXPECT_NEAR(box->transform().local_position().y, -300, 1e-3) << "slid out";

  box_anim.set_enabled(false);
  // No clip ever puts the box at 5, so any pose written by the disabled controller would be
  // noticed.
  box->transform().set_local_position({0, 5, 0});
  box_anim.set_bool("IsOpen", true);
  run(0.5f);
  EXPECT_NEAR(box->transform().local_position().y, 5, 1e-3) << "a disabled controller poses nothing";
  box_anim.set_enabled(true);
  // IsOpen was set while disabled and is still true, so this one frame must be enough to begin in
  // Closed and move on to Open.
  t.frames(1, 0.05f);
  EXPECT_EQ(box_anim.current_state(), "Open") << "enabled again: default state, then its transition";
  // Checked before another frame runs, because IsOpen is still true and the condition for leaving
  // Closed holds.
  EXPECT_TRUE(box_anim.play("Closed"));
  EXPECT_EQ(box_anim.current_state(), "Closed");
}

TEST(AnimClips, WrapModesAndBadClipFiles) {
  AnimationClip c;
  c.length = 2;
  // Mode, time asked for and local time expected, for a length of 2. At 3, Loop wraps to 3 - 2 = 1
  // while PingPong is on its way back at 4 - 3 = 1; 2.5 tells them apart, since PingPong gives 1.5
  // where Loop would give 0.5.
  const std::tuple<WrapMode, float, float> cases[] = {
      {WrapMode::Once, 3, 2},   {WrapMode::Loop, 3, 1},     {WrapMode::PingPong, 3, 1},
      {WrapMode::PingPong, 1.5f, 1.5f}, {WrapMode::PingPong, 2.5f, 1.5f}, {WrapMode::ClampForever, 9, 2}};
  for (auto [wrap, t, local] : cases) {
    c.wrap = wrap;
    EXPECT_FLOAT_EQ(c.local_time(t), local) << static_cast<int>(wrap) << " at " << t;
  }
  TestWorld t{false};
  // Four faults in one text: an unknown wrap, a key earlier than the one before it, a key with too
  // few numbers and a clip name that does not exist. All must be reported from one reading, so the
  // reader may not stop at the first.
  const auto result = read_scene_text(t.world(), t.world().scenes().active(), R"({
    "clips": { "Broken": { "wrap": "Sideways", "tracks": [ { "position": [[1, 0, 0, 0], [0, 1, 1, 1], [2, 1]] } ] } },
    "objects": [ { "id": "a", "name": "A", "components": [ { "type": "ClipPlayer", "clip": "Missing" } ] } ] })",
                                      "bad.json");
  // Joined into one text so that the checks depend neither on the order of the problems nor on
  // their number.
  std::string all;
  for (const auto& p : result.problems) all += p.text() + "\n";
  EXPECT_NE(all.find("/clips/Broken/wrap"), std::string::npos) << all;
  EXPECT_NE(all.find("time order"), std::string::npos) << all;
  EXPECT_NE(all.find("/clips/Broken/tracks/0/position/2"), std::string::npos) << all;
  EXPECT_NE(all.find("Missing"), std::string::npos) << "an unknown clip name is reported\n" << all;
}
