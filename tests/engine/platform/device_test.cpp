// The desktop device: which web addresses reach the browser (and how it is started), the
// vibration's screen shake, and the requests the game makes of the display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/web_address.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {
// Puts a recording function in the place of the browser launcher: it notes the address it is given
// and answers with launcher_works, so no browser starts. The device comes last because it is built
// from the world, and being last it is also destroyed before that world.
struct DeviceFixture {
  TestWorld t;
  std::vector<std::string> opened;
  bool launcher_works = true;
  DesktopDevice device{t.world(), [this](const std::string& a) {
                         opened.push_back(a);
                         return launcher_works;
                       }};
};
}  // namespace

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesPass) {
  // Covers what a plain check might wrongly refuse: a scheme in capitals, a port, a query with an
  // escaped character, a fragment and a user name.
  for (const char* good : {"https://example.org/morwick", "http://example.org", "HTTPS://EXAMPLE.ORG/A",
                           "https://example.org:8443/p?q=1&r=%20#top", "https://user@example.org/"}) {
    EXPECT_EQ(web_address_problem(good), std::nullopt) << good;
  }
  struct Bad {
    const char* address;
    const char* reason;
  };
  for (const Bad& bad : {
           Bad{"", "empty"},
           Bad{"-n", "option"},
           Bad{"--help", "option"},
           Bad{"-https://example.org", "option"},
           Bad{"file:///etc/passwd", "only http and https"},
           Bad{"javascript:alert(1)", "only http and https"},
           Bad{"ftp://example.org", "only http and https"},
           Bad{"mailto:someone@example.org", "only http and https"},
           Bad{"example.org", "only http and https"},
           Bad{"https:example.org", "only http and https"},
           Bad{"https://", "no host"},
           Bad{"https:///etc/passwd", "no host"},
           Bad{"https://example.org/a b", "space"},
           Bad{" https://example.org", "space"},
           Bad{"https://example.org\n--help", "control"},
           Bad{"https://example.org\t", "control"},
       }) {
    const auto problem = web_address_problem(bad.address);
    // Stops the test here, since the next line reads the problem's text.
    ASSERT_TRUE(problem.has_value()) << bad.address;
    EXPECT_NE(problem->find(bad.reason), std::string::npos) << bad.address << ": " << *problem;
  }
}

TEST(DesktopDevice, OpensOnlyAddressesThatPassAndLogsRefusals) {
  DeviceFixture f;
  EXPECT_TRUE(f.device.open_url("https://example.org/morwick/privacy"));
  // Counted after the accepted address, so the two lines expected below belong to the two
  // refusals.
  const size_t before = log_count();
  EXPECT_FALSE(f.device.open_url("--new-window=file:///etc"));
  EXPECT_FALSE(f.device.open_url("file:///etc/passwd"));
  // The refused addresses never reached the launcher; the list holds just the first one.
  EXPECT_EQ(f.opened, (std::vector<std::string>{"https://example.org/morwick/privacy"}));
  const auto lines = log_lines_since(before);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("refused to open the web address '--new-window=file:///etc'"), std::string::npos);
  // From here on the address is fine and the launcher itself fails, and open_url has to pass that
  // result on.
  f.launcher_works = false;
  EXPECT_FALSE(f.device.open_url("https://example.org")) << "a browser that does not start is reported";
}

TEST(ProgramLauncher, ArgumentsReachTheProgramUninterpreted) {
  TempDir dir;
  // A shell would split this at the space and the semicolon and make other files.
  const std::string tricky = dir.file("a b;echo c>d");
  ASSERT_TRUE(spawn_program("touch", {tricky}));
  // The program runs beside the test, so the loop polls: at most 500 rounds of 10 ms, about 5 s,
  // and it ends as soon as nothing is running. The file is looked for only after that.
  for (int i = 0; i < 500 && programs_running() > 0; ++i) {
    collect_finished_programs();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(programs_running(), 0u) << "finished programs are collected";
  EXPECT_TRUE(std::filesystem::exists(tricky));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
  EXPECT_FALSE(spawn_program("morwick-no-such-program", {})) << "a missing program is reported, not run";
}

TEST(DesktopDevice, VibrationShakesTheScreenBriefly) {
  DeviceFixture f;
  EXPECT_EQ(f.device.screen_shake(), Vec2(0, 0));
  const size_t before = log_count();
  f.device.vibrate();
  EXPECT_EQ(log_lines_since(before).back().text, "device: vibrate");
  // A very short step, so that the shake is measured while it is still going on.
  f.device.advance(0.01f);
  EXPECT_GT(glm::length(f.device.screen_shake()), 0.0f);
  // If both axes reached the full amplitude at once, the length would be about 1.41 times it,
  // which the factor 1.5 still admits.
  EXPECT_LE(glm::length(f.device.screen_shake()), DesktopDevice::kShakeAmplitude * 1.5f);
  // Together with the 0.01 s before, this goes past the end of the shake, and the offset must be
  // exactly zero again, not merely small.
  f.device.advance(DesktopDevice::kShakeSeconds);
  EXPECT_EQ(f.device.screen_shake(), Vec2(0, 0));
}

TEST(DesktopDevice, ShakeRunsOnRealTimeInAPausedGame) {
  DeviceFixture f;
  f.t.world().add_system(f.device, system_order::kPlatform);
  // Stops game time. A shake that counted game time would still be at its start after the frames
  // below.
  set_time_scale(0);
  f.device.vibrate();
  f.t.frames(30);  // half a second of real time
  EXPECT_EQ(f.device.shake_strength(), 0.0f);
  // The fixture destroys the device before the world, so the world must let go of it first.
  f.t.world().remove_system(f.device);
}

TEST(DesktopDevice, DisplayRequestsAreCheckedAndKept) {
  DeviceFixture f;
  const uint64_t revision = f.device.display_revision();
  f.device.set_display_mode({1920, 1080, true});
  // A width of 0 is no usable mode; the mode set before stays in force and the revision does not
  // move.
  f.device.set_display_mode({0, 1080, false});  // refused, logged
  EXPECT_EQ(f.device.display_mode(), (DisplayMode{1920, 1080, true}));
  f.device.set_pointer_visible(false);
  f.device.set_keep_screen_awake(true);
  // The three are the accepted mode, the pointer and the wake request.
  EXPECT_EQ(f.device.display_revision(), revision + 3) << "each change once, the refusal not at all";

  f.device.set_target_frame_rate(60);
  EXPECT_EQ(f.device.target_frame_rate(), 60);
  f.device.set_target_frame_rate(0);
  EXPECT_EQ(f.device.target_frame_rate(), -1) << "nonsense lets the platform decide";
  f.device.set_quality_level(0);
  // Level 7 lies beyond the last one and is ignored, so the level set just before remains. It is
  // not brought down to the highest level.
  f.device.set_quality_level(7);
  EXPECT_EQ(f.device.quality_level(), 0);
  EXPECT_STREQ(DesktopDevice::quality_name(f.device.quality_level_count() - 1), "High");
}

TEST(DesktopDevice, NamesComeFromTheBuildAndQuitEndsTheWorld) {
  DeviceFixture f;
  EXPECT_EQ(f.device.product_name(), "Morwick");
  EXPECT_EQ(f.device.application_id(), "org.morwick.game");
  EXPECT_FALSE(f.device.is_editor());
  EXPECT_EQ(f.device.platform_name(), "Linux");
  EXPECT_FALSE(f.t.world().quit_requested());
  f.device.quit();
  // quit only asks the world to end and returns; the flag is what the caller sees.
  EXPECT_TRUE(f.t.world().quit_requested());
}
