// Input from outside the game: saved values a player (or a bad disk) changed by hand, for
// every key the game reads; the player's name in every shape; command-line values out of
// range. None may crash the game, and what is kept must be kept exactly.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/ui/utf8.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// Every key the game reads (the named keys of the save folder, the progress record's, and the
// few read where they are used).
const char* const kKeysTheGameReads[] = {
    "FirstRun", "IsTutorial ", "IsGDPRSet", "GDPRValue", "AmbientSound", "AmbientMusic", "IsPlayerNameSet",
    "PlayerName", "Cash", "Gold", "LevelsOfStory_One", "LevelsOfStory_Two", "CurrentlySelectedPlayer",
    "AmbientColor", "Quality", "Resolution", "Story", "CurrentLevelOfStoryOne", "CurrentLevelOfStoryTwo",
    "NightMode", "UnlockPlayer0", "UnlockPlayer1", "RateGame", "currentWeaspon", "GoToWeaponsStore",
    "LastEquppiedWeapons", "AxePress", "CurrentSelectedLevel", "LastProgression", "selectmode",
    "NO_OF_TIMES_PLAYED", "IsThumbsup", "IsSoundOn", "IsMusicOn", "israte", "level", "coins", "rateUs", "score"};

struct GameRun {
  int status = -1;
  std::string output;
};

// Runs the game binary with `args`; its exit status (or -signal) and what it printed.
GameRun run_game(const fs::path& work, const std::string& args) {
  const std::string out = (work / "output.txt").string();
  const std::string command = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 '" + std::string(MORWICK_BINARY) +
                              "' --headless " + args + " > '" + out + "' 2>&1";
  const int raw = std::system(command.c_str());
  GameRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

TEST(OutsideInput, TamperedSavedValuesOfEveryKeyTheGameReadsPlayWithoutFault) {
  struct Tampering {
    const char* name;
    void (*write)(engine::Prefs& store, const char* key);
  };
  const Tampering tamperings[] = {
      {"negative", [](engine::Prefs& s, const char* k) { s.set_int(k, INT_MIN); }},
      {"huge", [](engine::Prefs& s, const char* k) { s.set_int(k, INT_MAX); }},
      {"minus one", [](engine::Prefs& s, const char* k) { s.set_int(k, -1); }},
      {"a text for a number", [](engine::Prefs& s, const char* k) { s.set_text(k, "\xff\x01 99999999999999999999"); }},
      {"a float", [](engine::Prefs& s, const char* k) { s.set_float(k, std::numeric_limits<float>::quiet_NaN()); }},
  };
  for (const Tampering& t : tamperings) {
    SCOPED_TRACE(t.name);
    testing_support::TempDir work;
    {
      engine::SqlitePrefs store(work.path() / "data");
      for (const char* key : kKeysTheGameReads) t.write(store, key);
      ASSERT_TRUE(store.save());
    }
    // From the splash screen on (its first-run defaults and consent prompt), and into a level.
    for (const auto& [start, scene] : {std::pair{"--frames 1200 --dt 0.0333", "Splash"},
                                       std::pair{"--scene gamePlay --frames 600 --dt 0.0333", "gamePlay"}}) {
      SCOPED_TRACE(start);
      const GameRun r = run_game(work.path(), "--data-dir '" + (work.path() / "data").string() + "' " + start);
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_NE(r.output.find("scene '" + std::string(scene) + "' loaded"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    }
  }
}

TEST(OutsideInput, PlayerNamesOfEveryShapeAreKeptByteForByte) {
  const std::string names[] = {"", std::string(10'000, 'M'), "Ada\x01\x1b[31m\n\t\x7f", "\xff\xfe\xc3(\xed\xa0\x80",
                               "\xd9\x85\xd8\xb1\xd9\x8a\xd9\x85 \xe2\x80\xae" "abc"};
  testing_support::TempDir dir;
  for (const std::string& name : names) {
    SCOPED_TRACE(engine::utf8_length(name));
    {
      engine::SqlitePrefs store(dir.path());
      store.set_text("PlayerName", name);
      ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(engine::SqlitePrefs(dir.path()).get_text("PlayerName"), name);
  }
}

TEST(CommandLine, ValuesOutOfRangeAreRefusedWithAMessageNeverACrash) {
  struct Bad {
    const char* args;
    const char* said;  // part of the message
  };
  testing_support::TempDir work;
  for (const Bad& b : {Bad{"--scene gamePlay --level 0", "--level"}, Bad{"--scene gamePlay --level 1001", "--level"},
                       Bad{"--scene gamePlay --level -5", "--level"},
                       Bad{"--scene gamePlay --level 99999999999999999999", "--level"},
                       Bad{"--scene gamePlay --level two", "--level"}, Bad{"--mode hard", "--mode"},
                       Bad{"--dt 0", "--dt"}, Bad{"--dt -1", "--dt"}, Bad{"--dt nan", "--dt"}, Bad{"--dt 1e40", "--dt"},
                       Bad{"--seed -1", "--seed"}, Bad{"--seed 99999999999999999999999", "--seed"},
                       Bad{"--resolution 0x0", "--resolution"}, Bad{"--resolution 99999999999x720", "--resolution"},
                       Bad{"--resolution x", "--resolution"}, Bad{"--frames 1e99", "--frames"},
                       Bad{"--script /nonexistent/file", "--script"}}) {
    SCOPED_TRACE(b.args);
    // --frames 1 first: a value let through by mistake ends the run instead of hanging it.
    const GameRun r = run_game(work.path(), std::string("--temp-data --frames 1 ") + b.args);
    EXPECT_GT(r.status, 0) << "refused with an exit code, not a signal\n" << r.output;
    EXPECT_NE(r.output.find(b.said), std::string::npos) << r.output;
  }
}

}  // namespace
