// The disk fails one call: the n-th open, read, write or sync of SQLite's file layer, for every
// n a start-up or a save (with its snapshot copy) makes, once or from then on, writes also as
// a full disk. Never a crash or a hang; a save that fails says so in the log; the session goes
// on from memory; once the disk mends the next save succeeds and nothing saved before is lost;
// and no sound store is ever moved aside for it.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/file_faults.h"
#include "tests/engine/prefs/frame_writes.h"
#include "tests/engine/prefs/raw_db.h"
#include "tests/engine/prefs/saved_store.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using Call = FaultyDisk::Call;

struct Fault {
  Call call;
  int repeat;  // 1: the disk fails once; else from then on, until it mends
  bool full_disk;
  const char* name;
};
constexpr Fault kFaults[] = {
    {Call::Open, 1, false, "open fails once"},     {Call::Open, INT_MAX, false, "opens fail"},
    {Call::Read, 1, false, "read fails once"},     {Call::Read, INT_MAX, false, "reads fail"},
    {Call::Write, 1, false, "write fails once"},   {Call::Write, INT_MAX, false, "writes fail"},
    {Call::Write, 1, true, "disk full once"},      {Call::Write, INT_MAX, true, "disk full"},
    {Call::Sync, 1, false, "sync fails once"},     {Call::Sync, INT_MAX, false, "syncs fail"},
};

class SqliteIoError : public ::testing::Test {
 protected:
  // The store every case starts from: 200 keys, "level" 3 in the snapshot and 4 in the file,
  // and "journal" 1 in a journal the next start-up replays (copied from a store left open).
  static void SetUpTestSuite() {
    saved_ = new testing_support::TempDir;
    ASSERT_TRUE(testing_support::write_saved_store_with_journal(saved_->path(), 200));
  }
  static void TearDownTestSuite() {
    delete saved_;
    saved_ = nullptr;
  }
  // The saved store, or (`first_start`) an empty folder.
  void fresh_copy(bool first_start = false) {
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    if (first_start) return;
    for (const auto& entry : fs::directory_iterator(saved_->path())) fs::copy(entry.path(), dir_.path() / entry.path().filename());
  }
  // Once the disk has mended: nothing saved before is lost, the session's writes are kept,
  // nothing was moved aside and both files are sound.
  void expect_all_kept(int coins, bool first_start = false) {
    EXPECT_TRUE(testing_support::moved_aside(dir_.path()).empty()) << "a sound store was moved aside";
    EXPECT_EQ(testing_support::integrity_of(dir_.path() / "prefs.db"), "ok");
    EXPECT_EQ(testing_support::integrity_of(dir_.path() / "prefs.db.bak"), "ok");
    engine::SqlitePrefs again(dir_.path());
    EXPECT_EQ(again.get_int("coins"), coins);
    if (first_start) return;
    EXPECT_EQ(again.get_int("level"), 4);
    EXPECT_EQ(again.get_int("journal"), 1);
    EXPECT_EQ(again.get_int("NmN1199"), 199);
    EXPECT_EQ(again.get_text("PlayerName"), "Ada");
  }

  static testing_support::TempDir* saved_;
  testing_support::TempDir dir_;
  FaultyDisk disk_;
};
testing_support::TempDir* SqliteIoError::saved_ = nullptr;

TEST_F(SqliteIoError, FailedCallAtStartUpLeavesTheStoreAloneAndTheNextSaveKeepsEverything) {
  int cases = 0;
  for (const bool first_start : {false, true}) {
    SCOPED_TRACE(first_start ? "a first start" : "a start with a journal to replay");
    for (const Fault& fault : kFaults) {
      SCOPED_TRACE(fault.name);
      fresh_copy(first_start);
      disk_.fail_call(fault.call, INT_MAX);  // counts a start-up's calls
      { engine::SqlitePrefs count(dir_.path()); }
      const int calls = disk_.calls(fault.call);
      RecordProperty(std::string(first_start ? "first_start_calls_" : "start_up_calls_") + fault.name, calls);
      for (int n = 1; n <= calls; ++n, ++cases) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls));
        fresh_copy(first_start);
        disk_.fail_call(fault.call, n, fault.repeat, fault.full_disk);
        {
          const size_t since = engine::log_count();
          engine::SqlitePrefs store(dir_.path());
          if (!store.has_file()) {
            EXPECT_NE(testing_support::log_text_since(since).find("error: preference store: "), std::string::npos)
                << "a store left unused says why";
          }
          store.set_int("coins", n);
          EXPECT_EQ(store.get_int("coins"), n) << "the session goes on from memory";
          disk_.clear_failures();
          EXPECT_TRUE(store.save()) << testing_support::log_text_since(since);
          store.wait_for_snapshot();
        }
        expect_all_kept(n, first_start);
        if (HasFailure()) return;
      }
    }
  }
  RecordProperty("start_up_faults", cases);
}

TEST_F(SqliteIoError, FailedCallInASaveIsLoggedAndTheNextSaveKeepsEverything) {
  int cases = 0, failed_saves = 0;
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    int calls = 0;
    for (int n = 0; n <= calls; ++n) {
      fresh_copy();
      std::optional<engine::SqlitePrefs> store(std::in_place, dir_.path());
      ASSERT_TRUE(store->has_file());
      store->set_int("coins", n + 1);
      for (int i = 1; i <= n + 1; ++i) testing_support::write_frame(*store, i);
      // Round 0 counts a save's calls, its snapshot copy's included.
      disk_.fail_call(fault.call, n == 0 ? INT_MAX : n, fault.repeat, fault.full_disk);
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls));
      const size_t since = engine::log_count();
      const bool saved = store->save();
      store->wait_for_snapshot();
      if (n == 0) {
        ASSERT_TRUE(saved);
        calls = disk_.calls(fault.call);
        RecordProperty(std::string("save_calls_") + fault.name, calls);
        continue;
      }
      ++cases;
      disk_.clear_failures();
      if (saved) {
        EXPECT_EQ(testing_support::RawDb(dir_.path() / "prefs.db").scalar("SELECT value FROM prefs WHERE key = 'coins'"),
                  std::to_string(n + 1))
            << "a save that returned true is on the disk";
      } else {
        ++failed_saves;
        EXPECT_NE(testing_support::log_text_since(since).find("error: preference store: "), std::string::npos)
            << "a failed save says so";
      }
      EXPECT_EQ(store->get_int("coins"), n + 1) << "the session goes on from memory";
      EXPECT_EQ(testing_support::frame_mismatch(*store), "");
      EXPECT_TRUE(store->save()) << testing_support::log_text_since(since);
      store->wait_for_snapshot();
      store.reset();
      expect_all_kept(n + 1);
      if (HasFailure()) return;
    }
  }
  RecordProperty("save_faults", cases);
  RecordProperty("failed_saves", failed_saves);
}

}  // namespace
