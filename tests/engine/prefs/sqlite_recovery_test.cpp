// A store file that is not sound is moved aside and the snapshot restored when it is sound;
// otherwise the store starts empty. Each way is logged with its reason.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/raw_db.h"
#include "tests/engine/prefs/saved_store.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::moved_aside;
using testing_support::RawDb;

// Ways a file stops being a sound store.
enum class Damage { Garbage, DamagedTablePage, Truncated };

// Also drops the file's journal, which would otherwise still serve newer copies of the
// damaged pages.
void damage(const fs::path& file, Damage how) {
  // The index goes together with the journal it describes. A failed ASSERT below leaves only this
  // helper, and the calling test goes on.
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
  // Opening for both in and out keeps the present content and fails when the file is missing; out
  // alone would empty it.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f) << file;
  const std::string junk(4096, '\x5a');
  switch (how) {
    // Overwrites the database header at the start of the file, so it is no longer recognised as a
    // SQLite database, though the later pages are intact.
    case Damage::Garbage: f.write(junk.data(), 512); break;
    // Page 1, with the header and the schema, stays valid. The file still looks like a database,
    // and the damage shows only when the table's pages are read.
    case Damage::DamagedTablePage: f.seekp(4096); f.write(junk.data(), 4096); break;  // page 2: the table
    // Keeps page 1 and 100 bytes of page 2, so the file is shorter than its content needs. The
    // stream is closed first so that it holds nothing open during the resize.
    case Damage::Truncated: f.close(); fs::resize_file(file, 4096 + 100); break;
  }
}

class SqliteRecovery : public ::testing::TestWithParam<Damage> {
 protected:
  // More keys than one page holds, so a damaged page leaves others sound.
  void write_saved_store() { ASSERT_TRUE(testing_support::write_saved_store(dir_.path(), 200)); }
  fs::path db() const { return dir_.path() / engine::SqlitePrefs::file_name; }
  fs::path snapshot() const { return dir_.path() / "prefs.db.bak"; }
  // After recovery the store must work as a store again.
  void expect_writable() {
    // Each temporary store closes at the end of its statement: the first commits on closing, and
    // the second must open the file anew and find the value there.
    engine::SqlitePrefs(dir_.path()).set_int("after recovery", 1);
    EXPECT_EQ(engine::SqlitePrefs(dir_.path()).get_int("after recovery"), 1);
  }

  testing_support::TempDir dir_;
};

TEST_P(SqliteRecovery, UnsoundFileIsMovedAsideAndTheSnapshotRestored) {
  write_saved_store();
  damage(db(), GetParam());
  // Taken after the damage, since truncation changes the size; it is compared below with the file
  // that was moved aside.
  const auto damaged_size = fs::file_size(db());

  const size_t since = engine::log_count();
  {
    engine::SqlitePrefs store(dir_.path());
    ASSERT_TRUE(store.has_file());
    EXPECT_EQ(store.get_text("PlayerName"), "Ada");
    // The saved store has "level" 4 in its file and 3 in its snapshot, so a 3 shows which of the
    // two was read.
    EXPECT_EQ(store.get_int("level"), 3) << "the snapshot holds what the last save wrote";
    EXPECT_EQ(store.get_int("NmN1199"), 199);
    // 200 numbered keys, the last of them NmN1199, plus "PlayerName" and "level" make 202.
    EXPECT_EQ(store.keys().size(), 202u);
  }
  const std::string log = testing_support::log_text_since(since);
  // The match stops at the opening bracket because the reason after it depends on the kind of
  // damage.
  EXPECT_NE(log.find("error: preference store: " + db().string() + " is not a sound store ("), std::string::npos) << log;
  EXPECT_NE(log.find("moved it aside to prefs.db.corrupt-"), std::string::npos) << log;
  EXPECT_NE(log.find("restored prefs.db from the snapshot prefs.db.bak"), std::string::npos) << log;

  const auto aside = moved_aside(dir_.path());
  ASSERT_EQ(aside.size(), 1u) << log;
  EXPECT_EQ(fs::file_size(aside[0]), damaged_size) << "the bad file is kept as it was, for a look by hand";
  expect_writable();
}

TEST_P(SqliteRecovery, UnsoundFileWithoutASoundSnapshotStartsEmpty) {
  struct Case {
    const char* name;
    bool snapshot_damaged;  // else missing
    const char* reason;
  };
  for (const Case& c : {Case{"missing snapshot", false, "there is no snapshot prefs.db.bak to restore"},
                        Case{"damaged snapshot", true, "the snapshot prefs.db.bak is not sound either ("}}) {
    SCOPED_TRACE(c.name);
    // Both cases share the fixture's folder. Without this clearing, the file moved aside in the
    // first case would still be there in the second, and the count of 1 below would fail.
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    write_saved_store();
    damage(db(), GetParam());
    // The snapshot gets the same kind of damage as the file, so each kind must also be noticed in
    // the copy before it is restored.
    if (c.snapshot_damaged) damage(snapshot(), GetParam());
    else fs::remove(snapshot());

    const size_t since = engine::log_count();
    {
      engine::SqlitePrefs store(dir_.path());
      // Starting empty still means having a file: a new one takes the place of the one moved
      // aside, and writes can be saved again.
      ASSERT_TRUE(store.has_file());
      EXPECT_TRUE(store.keys().empty());
    }
    const std::string log = testing_support::log_text_since(since);
    EXPECT_NE(log.find("is not a sound store"), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("starting with an empty store"), std::string::npos) << log;
    EXPECT_EQ(moved_aside(dir_.path()).size(), 1u);
    expect_writable();
  }
}

std::string damage_name(const ::testing::TestParamInfo<Damage>& param) {
  // Indexed by the enum's value, so the order must follow Damage: Truncated is 2 and gives
  // names[2]. A new kind of damage needs an entry here as well as in the list of values below.
  const char* names[] = {"Garbage", "DamagedTablePage", "Truncated"};
  return names[static_cast<int>(param.param)];
}
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteRecovery,
                         ::testing::Values(Damage::Garbage, Damage::DamagedTablePage, Damage::Truncated), damage_name);

// SQLite takes a file of 0 bytes for a new, empty database, so the file alone cannot tell a first
// start from lost data. What lies beside it decides: 0 bytes with a snapshot is damage, 0 bytes
// alone is a new store. Text is damage either way.
TEST(SqliteRecoveryNoDatabase, FileWithoutADatabaseIsDamagedWhenAnythingWasKeptBeforeIt) {
  struct Case {
    const char* name;
    std::string content;  // what the file holds, by hand
    bool snapshot;
    bool damaged;  // else taken for a new store, quietly
  };
  const std::string text_file = "coins=2147483600\n";
  for (const Case& c : {Case{"0 bytes beside a snapshot", "", true, true},
                        Case{"text beside a snapshot", text_file, true, true},
                        Case{"a cut header beside a snapshot", std::string("SQLite for", 10), true, true},
                        Case{"text alone", text_file, false, true},
                        Case{"0 bytes alone: a first start cut short", "", false, false}}) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    if (c.snapshot) {
      engine::SqlitePrefs store(dir.path());
      store.set_int("coins", 700);
      ASSERT_TRUE(store.save());
      store.wait_for_snapshot();
    }
    // The empty suffix stands for prefs.db itself. The journal and its index go too, so that only
    // the content written next is left. In the cases without a snapshot nothing exists yet, and
    // remove() of a missing file is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir.path() / (std::string("prefs.db") + suffix));
    // The temporary stream closes at the end of the statement, so the content is written before
    // the store opens. Empty content still creates the file, with 0 bytes.
    std::ofstream(dir.path() / "prefs.db", std::ios::binary) << c.content;

    const size_t since = engine::log_count();
    {
      engine::SqlitePrefs store(dir.path());
      ASSERT_TRUE(store.has_file());
      // A missing key reads as 0. For the text file alone this also shows that its "coins=" line
      // is not taken over as a value.
      EXPECT_EQ(store.get_int("coins"), c.snapshot ? 700 : 0);
    }
    const std::string log = testing_support::log_text_since(since);
    const auto aside = moved_aside(dir.path());
    if (!c.damaged) {
      EXPECT_EQ(log, "");
      EXPECT_TRUE(aside.empty());
      continue;
    }
    EXPECT_NE(log.find("is not a sound store (the file "), std::string::npos) << log;
    if (c.snapshot) {
      // One key, because "coins" is all that was saved before the file was replaced.
      EXPECT_NE(log.find("restored prefs.db from the snapshot prefs.db.bak (1 keys)"), std::string::npos) << log;
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), c.content.size()) << "kept as it was";
    // The next save's snapshot holds the restored values, not an empty store.
    engine::SqlitePrefs store(dir.path());
    // Nothing has been set since opening, yet this save must write a snapshot. In the cases
    // without one the new snapshot has no "coins" row, and the query gives an empty string.
    ASSERT_TRUE(store.save());
    store.wait_for_snapshot();
    EXPECT_EQ(RawDb(dir.path() / "prefs.db.bak").scalar("SELECT value FROM prefs WHERE key = 'coins'"),
              c.snapshot ? "700" : "");
  }
}

TEST(SqliteRecoveryCutShort, MissingFileIsRestoredFromTheSnapshot) {
  // A recovery killed between moving the bad file aside and putting the snapshot back.
  testing_support::TempDir dir;
  {
    engine::SqlitePrefs store(dir.path());
    for (int i = 0; i < 50; ++i) store.set_text("TimeSave" + std::to_string(i), "12:00");
    store.set_int("coins", 90);
    ASSERT_TRUE(store.save());
    store.wait_for_snapshot();
    // Set after the snapshot was finished and committed only when the store closes, so the file
    // had 120 while the snapshot has 90. Reading 90 below proves where the value came from.
    store.set_int("coins", 120);
  }
  fs::remove(dir.path() / "prefs.db");  // its journal stays behind and must not be replayed
  const size_t since = engine::log_count();
  {
    engine::SqlitePrefs store(dir.path());
    EXPECT_EQ(store.get_int("coins"), 90);
    // The 50 TimeSave keys and "coins".
    EXPECT_EQ(store.keys().size(), 51u);
  }
  EXPECT_NE(testing_support::log_text_since(since).find("is missing but its snapshot is there"), std::string::npos);
  // Opens the store a second time, since the first start read the values in the same run that
  // restored them.
  EXPECT_EQ(engine::SqlitePrefs(dir.path()).get_int("coins"), 90) << "the restored file opens as a sound store";
}

TEST(SqliteRecoveryCutShort, FreshFolderStartsEmptyWithoutComplaint) {
  testing_support::TempDir dir;
  const size_t since = engine::log_count();
  // Neither "new" nor "folder" exists, so the store has to create the whole path, and a first
  // start must log nothing at all.
  engine::SqlitePrefs store(dir.path() / "new" / "folder");
  EXPECT_TRUE(store.has_file());
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(testing_support::log_text_since(since), "");
}

}  // namespace
