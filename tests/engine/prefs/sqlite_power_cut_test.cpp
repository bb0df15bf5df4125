// The power goes at a random moment, again and again, on the same store: at start-up, in a
// frame's commit, in a save, in a snapshot copy. A power cut keeps only what was synced: the
// disk layer under SQLite keeps what each file held at its last sync and, when the machine
// starts again, puts that back (or, torn, a random mix of old and new sectors). The store is
// then opened by its real start-up code. Every save that returned must be there, each commit
// whole, the store and its snapshot sound, and a recovery, if one was needed, logged.
// 200 cuts a way; MORWICK_ROUNDS=N for N.
#include <gtest/gtest.h>

#include <random>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/file_faults.h"
#include "tests/engine/prefs/frame_writes.h"
#include "tests/engine/prefs/saved_store.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using testing_support::moved_aside;

constexpr int kCuts = 200;
// Calls of the file layer within which the power goes: a start-up takes a few dozen, a frame
// a handful, a save with its snapshot copy a few dozen more.
constexpr int kLatestCut = 600;
constexpr int kFramesARound = 120;
constexpr int kStartUpCalls = 30;

class SqlitePowerCut : public ::testing::TestWithParam<FaultyDisk::Loss> {};

TEST_P(SqlitePowerCut, EverySaveThatReturnedOutlivesACutAtAnyMoment) {
  testing_support::TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  FaultyDisk disk;
  const int cuts = testing_support::reliability_rounds(kCuts);
  int held = 0;    // the last frame the store held after the previous cut
  int saved = 0;   // the last frame a save returned for
  int saves = 0, cuts_at_start = 0, recoveries = 0;

  for (int cut = 0; cut < cuts; ++cut) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    // Every fourth cut lands early, where the start-up and its recovery run.
    disk.cut_power_at(std::uniform_int_distribution<int>(1, cut % 4 == 0 ? kStartUpCalls : kLatestCut)(random));
    int attempted = held;  // the last frame written before the power went
    const size_t round_start = engine::log_count();
    {
      engine::SqlitePrefs store(dir.path());
      cuts_at_start += disk.power_is_off();
      for (int frame = 0; frame < kFramesARound && !disk.power_is_off(); ++frame) {
        const int i = std::max(attempted, testing_support::last_frame(store)) + 1;
        testing_support::write_frame(store, i);
        attempted = i;
        if (random() % 8 == 0) {
          if (store.save()) {
            saved = i;
            ++saves;
          }
        } else {
          store.commit();
        }
      }
    }  // closing with the power off fails, as it would
    const size_t aside_before = moved_aside(dir.path()).size();
    disk.restore_power(GetParam(), random);

    for (const char* name : {"prefs.db", "prefs.db.bak"}) {
      if (fs::exists(dir.path() / name)) {
        ASSERT_EQ(testing_support::integrity_of(dir.path() / name), "ok") << name;
      }
    }
    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir.path());
    const std::string log = testing_support::log_text_since(since);
    ASSERT_TRUE(store.has_file()) << log;
    const int count = testing_support::last_frame(store);
    ASSERT_GE(count, saved) << "a save that returned was lost\n" << testing_support::log_text_since(round_start);
    ASSERT_LE(count, attempted) << log;
    ASSERT_EQ(testing_support::frame_mismatch(store), "") << "each commit is whole\n" << log;
    if (moved_aside(dir.path()).size() > aside_before) {
      ++recoveries;
      EXPECT_NE(log.find("is not a sound store"), std::string::npos) << "a recovery says why\n" << log;
    }
    held = count;
  }
  EXPECT_GT(saves, cuts / 4) << "the writer should have saved often";
  EXPECT_GT(cuts_at_start, 0) << "some cuts should land in a start-up";
  RecordProperty("cuts", cuts);
  RecordProperty("saves_returned", saves);
  RecordProperty("cuts_at_start_up", cuts_at_start);
  RecordProperty("recoveries", recoveries);
  RecordProperty("frames_kept", held);
}

std::string loss_name(const ::testing::TestParamInfo<FaultyDisk::Loss>& param) {
  return param.param == FaultyDisk::Loss::Dropped ? "UnsyncedWritesDropped" : "UnsyncedWritesTorn";
}
INSTANTIATE_TEST_SUITE_P(Sqlite, SqlitePowerCut, ::testing::Values(FaultyDisk::Loss::Dropped, FaultyDisk::Loss::Torn),
                         loss_name);

}  // namespace
