// The scenario runner end to end on a small content folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "app/app.h"
#include "app/scenario.h"
#include "engine/core/launch.h"
#include "engine/data/path.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using testing_support::TempDir;

namespace {

// A temporary content folder and the means to run scripts on it. Each fixture owns its directory,
// so tests share no files, while two runs on one fixture share its data folder.
struct Fixture {
  TempDir dir;
  Fixture() {
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "scenes");
    write("config/build.json", R"({"scenes": [{"name": "First", "file": "scenes/first.json"},
                                              {"name": "Second", "file": "scenes/second.json"},
                                              {"name": "Panel", "file": "scenes/panel.json"},
                                              {"name": "Room", "file": "scenes/room.json"}]})");
    // Many expectations rest on these numbers: `#p` finds the box by its id, and the pose tests
    // work out the lid's place from the box's turn and scale.
    write("scenes/first.json", R"({"objects": [{"id": "p", "name": "Box",
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [{"type": "Probe", "label": "box"}],
        "children": [{"name": "Lid", "active": false, "position": [1, 0, 0]}]}]})");
    write("scenes/second.json", R"({"objects": [{"name": "Other"}]})");
    // Buttons that ping the probe: one free, one under a panel, one hidden, one switched off.
    write("scenes/panel.json", R"({"objects": [
        {"id": "p", "name": "Pinged", "components": [{"type": "Probe", "label": "pinged"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]}, {"type": "UiRect"}],
         "children": [
           {"name": "Go", "components": [{"type": "UiRect", "anchored_position": [-400, 0], "size": [200, 80]},
              {"type": "Image"}, {"type": "Button", "on_click": [{"target": "#p/Probe", "method": "Ping"}]}]},
           {"name": "Covered", "components": [{"type": "UiRect", "size": [200, 80]},
              {"type": "Image"}, {"type": "Button", "on_click": [{"target": "#p/Probe", "method": "Ping"}]}]},
           {"name": "Cover", "components": [{"type": "UiRect", "size": [300, 120]}, {"type": "Image"}],
            "children": [{"name": "Title", "components": [{"type": "UiRect", "size": [100, 40]}, {"type": "Image"}]}]},
           {"name": "Hidden", "active": false, "components": [{"type": "UiRect", "anchored_position": [0, 200],
              "size": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
           {"name": "Off", "components": [{"type": "UiRect", "anchored_position": [400, 0], "size": [200, 80]},
              {"type": "Image"}, {"type": "Button", "interactable": false,
              "on_click": [{"target": "#p/Probe", "method": "Ping"}]}]}]}]})");
    // A player on a 20 m floor facing north, and a wall 4 m to the east of them.
    write("scenes/room.json", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Wall", "position": [4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 6]}]},
        {"name": "Mark", "position": [-3, 0, 4]},
        {"name": "Player", "tag": "Player", "components": [{"type": "PlayerRig"}]}]})");
  }
  // The folder in `rel` must exist already, since an ofstream creates no folders. The temporary
  // stream closes with the statement, so the text is written before a game reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
  /// Runs a script; returns the exit code and keeps what the runner printed.
  int run(const std::string& script) {
    write("s.scenario", script);
    app::RunOptions o;
    o.headless = true;
    o.content_dir = dir.path().string();
    o.data_dir = (dir.path() / "data").string();
    app::Game game(o);
    // Starts after the game is built, so `output` leaves out what construction prints. Googletest
    // allows one stderr capture at a time, so it must end before another begins.
    testing::internal::CaptureStderr();
    const int rc = app::run_scenario_file(game, (dir.path() / "s.scenario").string());
    output = testing::internal::GetCapturedStderr();
    return rc;
  }
  std::string output;
};

/// A script that must fail, and a piece of what the runner must say.
struct FailingScript {
  const char* script;
  const char* message;
};

/// Runs each script on a fresh fixture: each must fail and say its message.
void expect_each_fails(std::initializer_list<FailingScript> cases) {
  for (const FailingScript& c : cases) {
    // Inside the loop so that no saved value passes between scripts: `found no value` for coins
    // needs an unused data folder.
    Fixture f;
    // A malformed line and a failed expectation both return 1; the message tells them apart.
    EXPECT_EQ(f.run(c.script), 1) << c.script;
    EXPECT_NE(f.output.find(c.message), std::string::npos) << c.script << "\n" << f.output;
  }
}

}  // namespace

// `Box.Probe`, `Probe` and `#p.Probe` reach the same component, so the one Ping shows as calls 1
// through each path that reads it. The first pref key ends in a blank, hence its quotes.
TEST(Scenario, PassingScriptExitsZero) {
  Fixture f;
  EXPECT_EQ(f.run(R"(# a comment
boot
expect scene First
expect active Box/Lid false
set Box.Probe.label "renamed"
expect field Box.Probe.label "renamed"
call Probe.Ping
expect field #p.Probe.calls 1
frames 3
expect field Probe.frames 3
teleport Box 1 2 3
expect field Box.Probe.calls 1
pref set text "Key with blank " hello
expect pref text "Key with blank " hello
expect timescale 1
wait 0.5
realtime 0.25
expect log "scene 'First' loaded"
scene Second
expect scene Second
)"),
            0)
      << f.output;
}

TEST(Scenario, FailedExpectationNamesLineExpectedAndFound) {
  Fixture f;
  EXPECT_EQ(f.run("boot\n\nexpect field Probe.calls 2\nexpect scene First\n"), 1);
  EXPECT_NE(f.output.find("s.scenario:3: failed: expect field Probe.calls 2"), std::string::npos) << f.output;
  EXPECT_NE(f.output.find("expected 2, found 0"), std::string::npos) << f.output;
}

// `malformed step` marks a line that cannot be read, such as `fly away`; `failed` marks one that
// was understood but did not hold, such as a path with no object.
TEST(Scenario, MalformedLinesAndUnresolvedPathsAreReportedWithTheirLine) {
  expect_each_fails({
      {"boot\nfly away\n", "s.scenario:2: malformed step: fly away"},
      {"boot\nwait soon\n", "usage: wait SECONDS"},
      {"boot\nexpect active Box/Nope true\n", "s.scenario:2: failed: expect active Box/Nope true\n  the path 'Box/Nope' does not resolve: no object at 'Box/Nope'"},
      {"boot\ncall Probe.Fly\n", "Probe has no method 'Fly'"},
      {"boot\nexpect log \"never said\"\n", "expected a log line containing \"never said\""},
      {"boot\nexpect text Box \"x\"\n", "'Box' shows no text"},
      {"boot\nexpect pref int coins 5\n", "expected 5 under \"coins\", found no value"},
      {"boot\nset Probe.calls \"many\"\n", "expected a whole number"},
      {"boot\nexpect text \"unclosed\n", "a quoted text is not closed"},
  });
}

TEST(Scenario, WaitFailsInsteadOfHangingWhenTimeIsStopped) {
  Fixture f;
  EXPECT_EQ(f.run("boot\nset Probe.label x\ncall Probe.Ping\n"), 0) << f.output;
  Fixture g;
  // The probe cannot stop time; the world's clock can, through a scene-entry hook below.
  static bool stop_time = false;
  // A static initialiser runs once, so repeating the test in one process does not register the
  // hook twice. The hook stays for later tests, so it must leave their clocks alone unless the
  // flag is up or a scene is entered with a level and mode `pro`.
  static const bool registered = [] {
    engine::register_scene_entry_hook([](engine::World& w, const std::string&, std::optional<int> level,
                                         const std::string& mode) {
      if (stop_time) w.clock().scale = 0;
      if (level && mode == "pro") w.clock().scale = static_cast<float>(*level);
    });
    return true;
  }();
  (void)registered;
  // Up for this run only, or later tests would enter scenes with a stopped clock. The script names
  // a scene because the hook acts on entering one.
  stop_time = true;
  EXPECT_EQ(g.run("scene First\nwait 1\n"), 1);
  stop_time = false;
  EXPECT_NE(g.output.find("game time did not reach +1 s (time scale 0)"), std::string::npos) << g.output;
  Fixture h;
  EXPECT_EQ(h.run("scene First level=3 mode=pro\nexpect timescale 3\n"), 0) << h.output << "level and mode reach the hook";
}

// The lid's own scale of 1 becomes 1 × 2 = 2 in the world. An euler of -270 is the same angle as
// 90, and a quaternion and its negative are the same turn, so both forms must match; 0.7071068 is
// the sine and cosine of 45 degrees, half the turn. After the teleport the lid keeps its offset
// from the box.
TEST(Scenario, PoseValuesReadWhereThePlayerSeesAnObject) {
  Fixture f;
  // The box stands at (1, 2, 3) turned 90 degrees to the right and doubled in size; its lid sits
  // one unit to its own right, so two units to the world's back.
  EXPECT_EQ(f.run(R"(boot
expect field Box.position [1, 2, 3]
expect field Box.local_position [1, 2, 3]
expect field Box/Lid.local_position [1, 0, 0]
expect field Box/Lid.position [1, 2, 1] ~0.0001
expect field Box.euler [0, 90, 0] ~0.01
expect field Box.euler [0, -270, 0] ~0.01
expect field Box/Lid.euler [0, 90, 0] ~0.01
expect field Box/Lid.local_euler [0, 0, 0]
expect field Box.rotation [0, 0.7071068, 0, 0.7071068] ~0.000001
expect field Box.rotation [0, -0.7071068, 0, -0.7071068] ~0.000001
expect field Box/Lid.local_rotation [0, 0, 0, 1]
expect field Box/Lid.scale [2, 2, 2]
expect field Box/Lid.local_scale [1, 1, 1]
expect field #p.Probe.position [1, 2, 3]
# A "~" inside quotes is text, not a tolerance.
set Probe.label "a ~b"
expect field Probe.label "a ~b"
expect field Probe.label "a ~b" ~1
teleport Box 0 0 0
expect field Box/Lid.position [0, 0, -2] ~0.0001
)"),
            0)
      << f.output;
}

TEST(Scenario, LookTurnsTheViewTowardAPointAsWellAsAnObject) {
  Fixture f;
  // Not in the build list, so the script enters it by file path. With no player rig in it, the
  // view that turns is Eye itself.
  f.write("scenes/eye.json", R"({"objects": [{"name": "Eye", "tag": "MainCamera"},
      {"name": "Lamp", "position": [-4, 0, 0]}]})");
  EXPECT_EQ(f.run(R"(scene scenes/eye.json
look 0 0 5
expect field Eye.euler [0, 0, 0] ~0.01
look 3 0 0
expect field Eye.euler [0, 90, 0] ~0.01
look Lamp
expect field Eye.euler [0, 270, 0] ~0.01
)"),
            0)
      << f.output;
}

// 3.5 against 3 is off by 0.5, more than the 0.1 allowed. Two numbers do not match three, even
// where they agree.
TEST(Scenario, PoseExpectationsFailWithWhatWasFound) {
  expect_each_fails({
      {"boot\nexpect field Box.euler [0, 45, 0] ~0.01\n",
       "s.scenario:2: failed: expect field Box.euler [0, 45, 0] ~0.01\n  expected [0,45,0] (within 0.01), found [0,90,0]"},
      {"boot\nexpect field Box.position [1, 2, 3.5] ~0.1\n", "expected [1,2,3.5] (within 0.1), found [1,2,3]"},
      {"boot\nexpect field Box.position [1, 2]\n", "expected [1,2], found [1,2,3]"},
      {"boot\nset Box.position [0, 0, 0]\n", "an object's pose is read only here; teleport moves an object"},
      {"boot\nexpect field Box.euler.y 90\n", "'Box.euler' has no fields"},
      {"boot\nexpect field Box.euler [0, 90, 0] ~wide\n", "the tolerance is a number from 0 up"},
  });
}

// 8589934592 is 2 to the 33rd, so cut to 32 bits it would become 0, and 200.7 cut to a whole
// number would equal 200. 1e39 is above the largest float, about 3.4e38, and 1e400 is above the
// largest double too.
TEST(Scenario, NumbersAStepCannotHoldAreMalformedNotWrapped) {
  expect_each_fails({
      {"boot\nscene First level=99999999999\n", "s.scenario:2: malformed step: scene First level=99999999999\n  "
                                                 "level=99999999999: expected a whole number from -2147483648"},
      {"boot\npref set int coins 8589934592\n", "s.scenario:2: malformed step: pref set int coins 8589934592"},
      {"boot\npref set int coins 1e20\n", "'1e20': expected a whole number"},
      {"boot\npref set int coins 2.5\n", "'2.5': expected a whole number"},
      {"boot\npref set int level 200\nexpect pref int level 200.7\n", "s.scenario:3: malformed step"},
      {"boot\nexpect pref int level -2147483649\n", "'-2147483649': expected a whole number"},
      {"boot\npref set float volume 1e39\n", "'1e39' is not a number a float holds"},
      {"boot\npref set float volume 1e400\n", "'1e400' is not a number a float holds"},
      {"boot\nframes 1e10\n", "usage: frames N"},
      {"boot\nwait inf\n", "usage: wait SECONDS"},
      {"boot\nrealtime nan\n", "usage: realtime SECONDS"},
      {"boot\nteleport Box 1e39 0 0\n", "X, Y and Z are finite numbers a float holds"},
      {"boot\nteleport Box nan 0 0\n", "X, Y and Z are finite numbers a float holds"},
      {"boot\nlook 1e39 0 0\n", "X, Y and Z are finite numbers a float holds"},
      {"boot\nlook 1 two 3\n", "X, Y and Z are finite numbers a float holds"},
      {"boot\nlook 1 2\n", "usage: look PATH or look X Y Z"},
  });
  // At the limits themselves the values are held.
  Fixture f;
  EXPECT_EQ(f.run("boot\npref set int coins 2147483647\nexpect pref int coins 2147483647\n"
                  "pref set int coins -2147483648\nexpect pref int coins -2147483648\n"
                  "pref set float volume 3.4028235e38\nexpect pref float volume 3.4028235e38\n"),
            0)
      << f.output;
}

// NaN is unequal even to itself, and the difference of two equal infinities is NaN, so neither can
// be settled by a tolerance.
TEST(Scenario, InfinityAndNanCompareExactly) {
  Fixture f;
  EXPECT_EQ(f.run("boot\npref set float far inf\nexpect pref float far inf\n"
                  "pref set float odd nan\nexpect pref float odd nan\n"),
            0)
      << f.output;
  Fixture g;
  // 1e308 fits a double but not a float. It has to be compared at its full size, since narrowed to
  // a float it could become inf and match.
  EXPECT_EQ(g.run("boot\npref set float far inf\nexpect pref float far 1e308\n"), 1);
  EXPECT_NE(g.output.find("expected 1e308 under \"far\", found inf"), std::string::npos) << g.output;
  Fixture h;
  EXPECT_EQ(h.run("boot\npref set float odd nan\nexpect pref float odd 0\n"), 1) << h.output;
}

TEST(Scenario, ValuesMatchKeepsInfinitiesApartWrapsAnglesAndTakesEitherQuaternionSign) {
  using engine::MatchRule;
  using engine::NumberMeaning;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cases show that -1 is no absolute bound: 1e-8 away from 90 matches while 1e-7 away from 0
  // does not, as closeness is relative to the angle's size.
  const MatchRule degrees{-1, NumberMeaning::Degrees};
  // All four signs may be flipped together: [0, 0, 0, -1] matches [0, 0, 0, 1] here but fails
  // under a plain tolerance of 1e-6, where the last numbers differ by 2.
  const MatchRule quaternion{1e-6, NumberMeaning::Quaternion};
  struct Case {
    nlohmann::json expected, actual;
    MatchRule rule;
    bool match;
  };
  // For degrees the difference goes round the circle: 450.00000001 less 360 is about 1e-8 from 90,
  // and 359.99 is 0.01 from 0, inside 0.02; without that meaning it is 359.99 away. Infinity
  // matches only infinity of the same sign, however wide the tolerance.
  const Case cases[] = {
      {inf, inf, {}, true},
      {inf, 1e308, {}, false},
      {1e308, inf, {}, false},
      {-inf, inf, {}, false},
      {inf, inf, {1e9}, true},
      {inf, 1e308, {1e300}, false},
      {nan, nan, {}, true},
      {nan, 0.0, {}, false},
      {0.0, nan, {0.5}, false},
      {1.0, 1.0000001, {}, true},
      {1.0, 1.01, {}, false},
      {1.0, 1.01, {0.02}, true},
      {90.0, 450.00000001, degrees, true},
      {0.0, 359.9999999, degrees, false},  // relative to the nearest angle: 1e-7 from 0
      {0.0, 359.99, degrees, false},
      {-90.0, 270.0, degrees, true},
      {0.0, 359.99, {0.02, NumberMeaning::Degrees}, true},
      {0.0, 359.99, {0.02}, false},
      {nlohmann::json{0, 0, 0, 1}, nlohmann::json{0, 0, 0, -1}, quaternion, true},
      {nlohmann::json{0, 0, 0, 1}, nlohmann::json{0, 0, 0, -1}, {1e-6}, false},
      {nlohmann::json{0, 1, 0, 0}, nlohmann::json{0, 0, 1, 0}, quaternion, false},
  };
  // JSON has no infinity or NaN, so dump() prints them as null in the message; the table tells
  // which was meant.
  for (const Case& c : cases)
    EXPECT_EQ(engine::values_match(c.expected, c.actual, c.rule), c.match)
        << c.expected.dump() << " against " << c.actual.dump() << " within " << c.rule.tolerance;
}

// Positions count from 1 within the value: bracket, digit, comma, blank and quote are bytes 1 to
// 5, so 0xED is byte 6.
TEST(Scenario, InvalidUtf8ForAValueThatIsNoTextIsAMalformedLine) {
  expect_each_fails({
      {"boot\nset Probe.calls \xff\n", "s.scenario:2: malformed step: set Probe.calls"},
      {"boot\nset Probe.calls caf\xc3\n", "the value is not valid UTF-8 (byte 4 of the value is 0xC3)"},
      {"boot\nexpect field Box.euler \xc0\xaf\n", "s.scenario:2: malformed step: expect field Box.euler"},
      {"boot\nexpect field Probe.frames [1, \"\xed\xa0\x80\"]\n", "the value is not valid UTF-8 (byte 6 of the value is 0xED)"},
  });
  // A text takes the bytes as they are.
  Fixture f;
  // 0xE9 alone is not valid UTF-8 either, but label is a text, so the byte is stored and compared
  // as it stands.
  EXPECT_EQ(f.run("boot\nset Probe.label caf\xe9\nexpect field Probe.label caf\xe9\n"), 0) << f.output;
}

// `expect log` moves the mark from which later searches start; `expect no log` leaves it. Once the
// load line has been found, the same text therefore counts as absent, while in the second script
// nothing has moved the mark and the line is found.
TEST(Scenario, ExpectNoLogLooksSinceTheLastExpectLogAndLeavesItsMark) {
  Fixture f;
  EXPECT_EQ(f.run("boot\nexpect no log \"never said\"\nexpect log \"scene 'First' loaded\"\n"
                  "expect no log \"scene 'First' loaded\"\n"),
            0)
      << f.output;
  Fixture g;
  EXPECT_EQ(g.run("boot\nexpect no log \"'First' loaded\"\n"), 1);
  EXPECT_NE(g.output.find("s.scenario:2: failed: expect no log \"'First' loaded\"\n  expected no log line containing "
                          "\"'First' loaded\" since the previous expect log; found \"scene 'First' loaded"),
            std::string::npos)
      << g.output;
}

// Title lies on Cover, which lies on Covered, so Title is what blocks the click; naming its parent
// `Canvas/Cover` is accepted too. Calls stays 0 through the refusals, so expecting one sends no
// click.
TEST(Scenario, ClickRefusedSaysWhyAndNeverClicks) {
  Fixture f;
  EXPECT_EQ(f.run(R"(scene Panel
frames 1
expect click-refused Canvas/Covered
expect click-refused Canvas/Covered covered
expect click-refused Canvas/Covered covered by Canvas/Cover
expect click-refused Canvas/Hidden hidden
expect click-refused Canvas/Off disabled
expect click-refused Canvas/Cover not-a-button
expect field Probe.calls 0
click Canvas/Go
expect field Probe.calls 1
)"),
            0)
      << f.output;
  EXPECT_NE(f.output.find("s.scenario:3: the click on 'Canvas/Covered' is refused: covered by Canvas/Cover/Title"),
            std::string::npos)
      << f.output;
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"expect click-refused Canvas/Go", "expected a click on 'Canvas/Go' to be refused, found it shown, uncovered and "
                                         "interactable"},
      {"expect click-refused Canvas/Covered hidden",
       "expected the click on 'Canvas/Covered' to be refused as hidden, found it covered by Canvas/Cover/Title"},
      {"expect click-refused Canvas/Covered covered by Canvas/Go",
       "refused as covered by Canvas/Go, found it covered by Canvas/Cover/Title"},
      {"expect click-refused Canvas/Go gone", "usage: expect click-refused PATH"},
  };
  for (const Case& c : cases) {
    Fixture g;
    // The journal is shared between fixtures, so entries from earlier runs, such as the click on
    // Go above, would otherwise be counted below.
    testing_support::journal().clear();
    EXPECT_EQ(g.run(std::string("scene Panel\nframes 1\n") + c.step + "\n"), 1) << c.step;
    EXPECT_NE(g.output.find(c.message), std::string::npos) << c.step << "\n" << g.output;
    const auto& journal = testing_support::journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pinged:Ping"), 0) << c.step << ": the expectation clicked";
  }
}

TEST(CommandLine, LevelAndModeWithoutASceneSayTheyAreIgnored) {
  Fixture f;
  // Starts the built program as its own process and returns its stderr. `--frames 1` makes it end
  // by itself, and turning leak detection off keeps a leak report from changing the exit code.
  const auto run = [&](const std::string& args) {
    const std::string err = (f.dir.path() / "stderr.txt").string();
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(MORWICK_BINARY) +
                                "' --headless --temp-data --frames 1 --content '" + f.dir.path().string() + "' " +
                                args + " 2> '" + err + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(err);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string alone = run("--level 3 --mode pro");
  EXPECT_NE(alone.find("--level is ignored without --scene"), std::string::npos) << alone;
  EXPECT_NE(alone.find("--mode is ignored without --scene"), std::string::npos) << alone;
  const std::string with_scene = run("--scene Second --level 3 --mode pro");
  EXPECT_EQ(with_scene.find("ignored"), std::string::npos) << with_scene;
}

TEST(Scenario, AStepThatThrowsFailsOnItsLineInsteadOfEndingTheProcess) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  app::register_step("explode", [](app::ScenarioRun&, const app::ScenarioLine&) -> bool {
    throw std::runtime_error("the step blew up");
  });
  Fixture f;
  EXPECT_EQ(f.run("boot\nexplode\nexpect scene First\n"), 1);
  EXPECT_NE(f.output.find("s.scenario:2: failed: explode\n  the step stopped on an error: the step blew up"),
            std::string::npos)
      << f.output;
}

// The check after `wait 1` would fail if forward were still held. Without `within` the player may
// stop further off, hence the 0.4. The last walk starts where it ends and must pass too.
TEST(PlayerSteps, WalkToHoldsForwardAndSteersUntilThereThenLetsGo) {
  Fixture f;
  // To a place, then to an object; after each walk the player stands still.
  EXPECT_EQ(f.run(R"(scene Room
frames 5
walk to 2 3 within 0.1
wait 1
expect field Player.position [2, 0, 3] ~0.15
walk to Mark
expect field Player.position [-3, 0, 4] ~0.4
walk to Mark
)"),
            0)
      << f.output;
}

// Holding W for half a second and staying at the origin shows that the rebinding took effect; the
// walk can then arrive only by pressing T.
TEST(PlayerSteps, WalkPressesTheKeyThePlayerBoundToWalkingForward) {
  Fixture f;
  // Forward on T: W now does nothing, and the walk still gets there.
  EXPECT_EQ(f.run(R"(pref set text comfort.key.forward T
scene Room
frames 5
key down W
wait 0.5
key up W
expect field Player.position [0, 0, 0] ~0.05
walk to 2 3
expect field Player.position [2, 0, 3] ~0.4
)"),
            0)
      << f.output;
}

TEST(PlayerSteps, WalkIntoAWallFailsSayingWhereThePlayerStopped) {
  Fixture f;
  // The wall is 0.2 thick around x 4, so its near face is at 3.9, and stopping at 3.60 leaves 0.3
  // for the body; 6 - 3.60 is the 2.40 still missing.
  EXPECT_EQ(f.run("scene Room\nframes 5\nwalk to 6 0\n"), 1);
  EXPECT_NE(f.output.find("s.scenario:3: failed: walk to 6 0"), std::string::npos) << f.output;
  // Stopped by the wall at x 4, less its half thickness and the body's radius.
  EXPECT_NE(f.output.find("found them stopped at [3.60, 0.00]"), std::string::npos) << f.output;
  EXPECT_NE(f.output.find("2.40 m short"), std::string::npos) << f.output;
}

// The turn must show on the Player object itself: a point towards -z gives 180 and one towards -x
// gives 270.
TEST(PlayerSteps, LookTurnsThePlayerRigTowardAPoint) {
  Fixture f;
  EXPECT_EQ(f.run(R"(scene Room
frames 2
look 0 1.65 -10
expect field Player.euler [0, 180, 0] ~0.5
look -5 1.65 0
expect field Player.euler [0, 270, 0] ~0.5
)"),
            0)
      << f.output;
}

// The first four are refused for their wording: a missing `to`, one number instead of two, a
// distance of 0, and `near` for `within`. The last two read well but cannot be carried out, as no
// object is called Nowhere and First has no player rig.
TEST(PlayerSteps, MalformedWalksSayWhatIsWrong) {
  expect_each_fails({
      {"scene Room\nwalk 1 2\n", "usage: walk to PATH|X Z [within METRES]"},
      {"scene Room\nwalk to 1\n", "a place on the floor is two numbers, X and Z"},
      {"scene Room\nwalk to 1 2 within 0\n", "METRES is a number above 0"},
      {"scene Room\nwalk to 1 2 near 3\n", "usage: walk to"},
      {"scene Room\nwalk to Nowhere\n", "the path 'Nowhere' does not resolve"},
      {"scene First\nwalk to 1 2\n", "expected an active player rig to walk, found none"},
  });
}
