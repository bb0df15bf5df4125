// The scenario runner end to end on a small content folder of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "app/scenario.h"
#include "engine/core/launch.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using testing_support::TempDir;

namespace {

struct Fixture {
  TempDir dir;
  Fixture() {
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "scenes");
    write("config/build.json", R"({"scenes": [{"name": "First", "file": "scenes/first.json"},
                                              {"name": "Second", "file": "scenes/second.json"}]})");
    write("scenes/first.json", R"({"objects": [{"id": "p", "name": "Box",
        "components": [{"type": "Probe", "label": "box"}],
        "children": [{"name": "Lid", "active": false}]}]})");
    write("scenes/second.json", R"({"objects": [{"name": "Other"}]})");
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
  /// Runs a script; returns the exit code and keeps what the runner printed.
  int run(const std::string& script) {
    write("s.scenario", script);
    app::RunOptions o;
    o.headless = true;
    o.content_dir = dir.path().string();
    o.data_dir = (dir.path() / "data").string();
    app::Game game(o);
    testing::internal::CaptureStderr();
    const int rc = app::run_scenario_file(game, (dir.path() / "s.scenario").string());
    output = testing::internal::GetCapturedStderr();
    return rc;
  }
  std::string output;
};

}  // namespace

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

TEST(Scenario, MalformedLinesAndUnresolvedPathsAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"boot\nfly away\n", "s.scenario:2: malformed step: fly away"},
      {"boot\nwait soon\n", "usage: wait SECONDS"},
      {"boot\nexpect active Box/Nope true\n", "s.scenario:2: failed: expect active Box/Nope true\n  the path 'Box/Nope' does not resolve: no object at 'Box/Nope'"},
      {"boot\ncall Probe.Fly\n", "Probe has no method 'Fly'"},
      {"boot\nexpect log \"never said\"\n", "expected a log line containing \"never said\""},
      {"boot\nexpect text Box \"x\"\n", "'Box' shows no text"},
      {"boot\nexpect pref int coins 5\n", "expected 5 under \"coins\", found no value"},
      {"boot\nset Probe.calls \"many\"\n", "expected a whole number"},
      {"boot\nexpect text \"unclosed\n", "a quoted text is not closed"},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.run(c.script), 1) << c.script;
    EXPECT_NE(f.output.find(c.message), std::string::npos) << c.script << "\n" << f.output;
  }
}

TEST(Scenario, WaitFailsInsteadOfHangingWhenTimeIsStopped) {
  Fixture f;
  EXPECT_EQ(f.run("boot\nset Probe.label x\ncall Probe.Ping\n"), 0) << f.output;
  Fixture g;
  // The probe cannot stop time; the world's clock can, through a scene-entry hook below.
  static bool stop_time = false;
  static const bool registered = [] {
    engine::register_scene_entry_hook([](engine::World& w, const std::string&, std::optional<int> level,
                                         const std::string& mode) {
      if (stop_time) w.clock().scale = 0;
      if (level && mode == "pro") w.clock().scale = static_cast<float>(*level);
    });
    return true;
  }();
  (void)registered;
  stop_time = true;
  EXPECT_EQ(g.run("scene First\nwait 1\n"), 1);
  stop_time = false;
  EXPECT_NE(g.output.find("game time did not reach +1 s (time scale 0)"), std::string::npos) << g.output;
  Fixture h;
  EXPECT_EQ(h.run("scene First level=3 mode=pro\nexpect timescale 3\n"), 0) << h.output << "level and mode reach the hook";
}
