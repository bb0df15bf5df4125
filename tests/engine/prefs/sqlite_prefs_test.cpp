// The SQLite store's own promises: what reaches the file and when, the snapshot, and what
// happens when a write fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/raw_db.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::RawDb;

// The key is bound as ?1 instead of being pasted into the statement, so keys that contain quotes
// or SQL can be looked up too.
constexpr const char* kValueOf = "SELECT value FROM prefs WHERE key = ?1";
// typeof() names the storage class SQLite really used for the row ("integer", "real", "text"),
// which the value read back as text would not show.
constexpr const char* kTypeOf = "SELECT typeof(value) FROM prefs WHERE key = ?1";

// Counts the lines logged from index `since` on that contain `text` at exactly `level`; the same
// words at another level do not count.
size_t logged_containing(size_t since, const std::string& text, engine::LogLevel level) {
  const auto lines = engine::log_lines_since(since);
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
    return line.level == level && line.text.find(text) != std::string::npos;
  }));
}

TEST(SqlitePrefs, WritesReachTheFileAtCommitWithTheirTypesAndLiteralKeys) {
  testing_support::TempDir dir;
  engine::SqlitePrefs store(dir.path());
  ASSERT_TRUE(store.has_file());
  // A second connection to the same file sees only what has been committed, so it tells apart what
  // the store holds in memory and what is on disk.
  const RawDb disk(store.path());

  // Pasted into a statement, this key would close the string and delete every row. The count of 3
  // after the commit shows that it was stored as plain data.
  const std::string quoted_key = "x'); DELETE FROM prefs; --";
  store.set_int("coins", 750);
  store.set_float("LoadX1", 1.25f);
  store.set_text(quoted_key, "TimeSave");
  EXPECT_EQ(store.get_int("coins"), 750);
  EXPECT_TRUE(store.has_pending_writes());
  EXPECT_EQ(disk.scalar("SELECT count(*) FROM prefs"), "0") << "nothing is written before the frame's commit";

  store.commit();
  EXPECT_FALSE(store.has_pending_writes());
  EXPECT_EQ(disk.scalar(kTypeOf, "coins"), "integer");
  EXPECT_EQ(disk.scalar(kValueOf, "coins"), "750");
  EXPECT_EQ(disk.scalar(kTypeOf, "LoadX1"), "real");
  EXPECT_EQ(disk.scalar(kValueOf, "LoadX1"), "1.25");
  EXPECT_EQ(disk.scalar(kTypeOf, quoted_key), "text");
  EXPECT_EQ(disk.scalar("SELECT count(*) FROM prefs"), "3");

  store.delete_key("coins");
  store.commit();
  EXPECT_EQ(disk.scalar("SELECT count(*) FROM prefs"), "2");
  EXPECT_EQ(disk.scalar("PRAGMA journal_mode"), "wal");
}

TEST(SqlitePrefs, SaveRefreshesTheSnapshotWithTheSavedValues) {
  testing_support::TempDir dir;
  engine::SqlitePrefs store(dir.path());
  store.set_int("level", 3);
  ASSERT_TRUE(store.save());
  // save() can return while the copy is still being made, so the snapshot may be opened only after
  // this wait.
  store.wait_for_snapshot();
  EXPECT_EQ(RawDb(store.snapshot_path()).scalar(kValueOf, "level"), "3");

  store.set_int("level", 4);
  store.commit();  // a frame commit does not touch the snapshot
  store.wait_for_snapshot();
  EXPECT_EQ(RawDb(store.snapshot_path()).scalar(kValueOf, "level"), "3");

  ASSERT_TRUE(store.save());  // nothing pending: still refreshes, as the file moved on
  store.wait_for_snapshot();
  EXPECT_EQ(RawDb(store.snapshot_path()).scalar(kValueOf, "level"), "4");
  // The copy is built under a .tmp name beside the snapshot; once it is finished, nothing may be
  // left under that name.
  EXPECT_FALSE(std::filesystem::exists(store.snapshot_path().string() + ".tmp"));
}

TEST(SqlitePrefs, FailedWriteIsLoggedOnceAndRetriedAtTheNextCommit) {
  testing_support::TempDir dir;
  engine::SqlitePrefs store(dir.path());
  store.set_int("kept", 1);
  store.commit();

  // Another connection holding the write lock makes every write of the store fail.
  RawDb other(store.path());
  // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would take it only at its first
  // write and so block nobody here.
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  const size_t since = engine::log_count();
  store.set_int("coins", 200);
  store.commit();
  store.commit();
  EXPECT_TRUE(store.has_pending_writes());
  EXPECT_EQ(logged_containing(since, "could not write 1 change(s)", engine::LogLevel::Error), 1u)
      << "a frame-end retry must not flood the log";
  EXPECT_FALSE(store.save()) << "a save that did not reach the disk says so";
  // Counted from the same `since`: one line from the first commit and one from this save. A failed
  // save is reported even when the same failure was already logged at a frame's end.
  EXPECT_EQ(logged_containing(since, "could not write 1 change(s)", engine::LogLevel::Error), 2u);
  EXPECT_EQ(store.get_int("coins"), 200) << "the game keeps reading its own writes";

  ASSERT_TRUE(other.exec("ROLLBACK"));
  store.commit();
  EXPECT_FALSE(store.has_pending_writes());
  // The first commit that succeeds after a failure logs one Info line, so the log shows that the
  // earlier error is over.
  EXPECT_EQ(logged_containing(since, "written to", engine::LogLevel::Info), 1u);
  EXPECT_EQ(other.scalar(kValueOf, "coins"), "200");
  EXPECT_EQ(other.scalar(kValueOf, "kept"), "1");
}

TEST(SqlitePrefs, ErrorOfTheLastSnapshotCopyIsLoggedWhenTheStoreCloses) {
  testing_support::TempDir dir;
  const size_t since = engine::log_count();
  {
    engine::SqlitePrefs store(dir.path());
    // A folder where the copy's temporary file goes: the copy cannot be written.
    std::filesystem::create_directories(store.snapshot_path().string() + ".tmp/in the way");
    // The inner folder keeps the .tmp folder from being empty, so it can neither be opened as a
    // file nor be cleared away by a plain remove.
    store.set_int("coins", 200);
    ASSERT_TRUE(store.save()) << "the save itself is on disk; only its snapshot copy fails";
  }
  // Checked after the block, once the store is destroyed: no later save comes along that could
  // report the copy's error, so closing has to do it.
  EXPECT_EQ(logged_containing(since, "could not refresh the snapshot", engine::LogLevel::Error), 1u)
      << testing_support::log_text_since(since);
}

TEST(SqlitePrefs, JournalHeldPastItsLimitByAReaderIsCutBackOnceTheReaderIsDone) {
  testing_support::TempDir dir;
  engine::SqlitePrefs store(dir.path());
  const std::filesystem::path journal = store.path().string() + "-wal";
  // With 4096-byte pages, a value of this size nearly fills one, so each commit adds at least one
  // page to the journal: 600 commits make about 2.4 MB, more than the 2 MiB checked below.
  const std::string page_of_text(3000, 'x');
  auto write_a_while = [&](int commits) {
    for (int i = 0; i < commits; ++i) {
      // Fifty keys are rewritten in turn, so the table stays small while the journal grows. The
      // number at the end changes the value each time.
      store.set_text("TimeSave" + std::to_string(i % 50), page_of_text + std::to_string(i));
      store.commit();
    }
  };
  {
    // A reader keeps an old state (as a snapshot copy does): no checkpoint can start the
    // journal over, so it grows.
    RawDb reader(store.path());
    ASSERT_TRUE(reader.exec("BEGIN"));
    // BEGIN alone does not fix the state a reader sees; its first read does. Without this query
    // the reader would hold nothing back.
    ASSERT_EQ(reader.scalar("SELECT count(*) FROM prefs"), "0");
    write_a_while(600);
    ASSERT_GT(std::filesystem::file_size(journal), 2u << 20);
  }
  // The reader's connection closed with the block above, so these commits are the first that can
  // start the journal over.
  write_a_while(300);
  // The bound is 1,048,576 + 65,536 = 1,114,112 bytes, well under the 2 MiB the journal had to
  // exceed before.
  EXPECT_LE(std::filesystem::file_size(journal), (1u << 20) + (64u << 10)) << "back to about 1 MiB";
}

TEST(SqlitePrefs, DestroyingTheStoreCommitsWhatIsPending) {
  testing_support::TempDir dir;
  // The temporary store is destroyed at the end of this statement, with neither commit() nor
  // save() called. The next line opens a new store, so the 2 can come only from the file.
  engine::SqlitePrefs(dir.path()).set_int("family", 2);
  EXPECT_EQ(engine::SqlitePrefs(dir.path()).get_int("family"), 2);
}

}  // namespace
