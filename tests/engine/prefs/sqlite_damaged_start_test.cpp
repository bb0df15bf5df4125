// The store as a start-up may find it after a crash, a bad disk or a meddling hand, as a table:
// cut at every page boundary and inside every page, emptied, its first page zeroed, bytes
// flipped, its journal deleted or garbage, a folder in its place, unreadable, in a read-only
// folder, on a full disk. Never a crash; the sound file is kept, or the damaged one is moved
// aside and the snapshot restored, or a file that cannot be used now is left alone and the
// game plays on from memory; each way but the first says why in the log.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/file_faults.h"
#include "tests/engine/prefs/saved_store.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;

constexpr uintmax_t kPage = 4096;
constexpr int kKeys = 1500;  // eight pages

enum class StartOutcome {
  Kept,              // the file is sound as it is: its values are read
  Restored,          // moved aside, the snapshot restored
  RestoredUnlessWhole,  // a cut file is restored, unless what was cut off held nothing (a
                        // free page, say): then it is sound and kept whole
  KeptOrRestored,    // which one depends on where the damage fell; a flip in the header's
                     // format fields reads as a file of another format, which is left alone
  LeftAlone,         // cannot be used now: left where it is, the game runs from memory
};

void overwrite(const fs::path& file, uintmax_t at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What SQLite itself reads under `key` in the damaged file, asked on a copy before the store opens
// it: a flipped byte inside a record changes that record and nothing in the file can tell, so a
// store that keeps such a file must serve exactly this. Empty when the key is not there.
std::string raw_value(const fs::path& dir, const std::string& key) {
  testing_support::TempDir copy;
  fs::copy(dir / "prefs.db", copy.path() / "prefs.db");
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2((copy.path() / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    // A scan, as the store reads: a search by key could be sent astray by a flipped interior page.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
      while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (k && key == k) value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      }
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return value;
}

struct DamageCase {
  std::string name;
  std::function<void(const fs::path& dir)> damage;
  StartOutcome outcome;
  bool needs_permissions = false;  // refused only to a process without root's override
  bool full_disk = false;
};

class SqliteDamagedStart : public ::testing::Test {
 protected:
  // 1,500 keys and "level" 3 in the snapshot, "level" 4 in the file, "journal" 1 only in the
  // journal (copied from a store left open).
  static void SetUpTestSuite() {
    saved_ = new testing_support::TempDir;
    ASSERT_TRUE(testing_support::write_saved_store_with_journal(saved_->path(), kKeys));
  }
  static void TearDownTestSuite() {
    delete saved_;
    saved_ = nullptr;
  }
  void fresh_copy() {
    fs::permissions(dir_.path(), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(saved_->path())) fs::copy(entry.path(), dir_.path() / entry.path().filename());
  }
  fs::path db() const { return dir_.path() / "prefs.db"; }

  static testing_support::TempDir* saved_;
  testing_support::TempDir dir_;
};
testing_support::TempDir* SqliteDamagedStart::saved_ = nullptr;

TEST_F(SqliteDamagedStart, EveryDamageKeepsTheSoundFileOrRestoresTheSnapshotAndSaysWhy) {
  const uintmax_t size = fs::file_size(saved_->path() / "prefs.db");
  ASSERT_GE(size, 8 * kPage);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::vector<DamageCase> cases;
  // The journal goes with a cut file: it would otherwise still serve newer copies of the pages.
  auto cut_to = [](uintmax_t length) {
    return [length](const fs::path& dir) {
      fs::remove(dir / "prefs.db-wal");
      fs::resize_file(dir / "prefs.db", length);
    };
  };
  for (uintmax_t page = 1; page * kPage < size; ++page) {
    cases.push_back({"cut after page " + std::to_string(page), cut_to(page * kPage), StartOutcome::RestoredUnlessWhole});
    cases.push_back({"cut inside page " + std::to_string(page + 1), cut_to(page * kPage + 1 + random() % (kPage - 1)),
                     StartOutcome::RestoredUnlessWhole});
  }
  cases.push_back({"cut inside the header", cut_to(50), StartOutcome::Restored});
  cases.push_back({"0 bytes", cut_to(0), StartOutcome::Restored});
  cases.push_back({"first page zeroed", [](const fs::path& dir) {
                     fs::remove(dir / "prefs.db-wal");
                     overwrite(dir / "prefs.db", 0, std::string(kPage, '\0'));
                   },
                   StartOutcome::Restored});
  for (int i = 0; i < 24; ++i) {
    const uintmax_t at = random() % size;
    const auto flips = static_cast<char>(1 + random() % 255);
    cases.push_back({"byte " + std::to_string(at) + " flipped",
                     [at, flips](const fs::path& dir) {
                       fs::remove(dir / "prefs.db-wal");
                       std::string byte = read_all(dir / "prefs.db").substr(at, 1);
                       byte[0] = static_cast<char>(byte[0] ^ flips);
                       overwrite(dir / "prefs.db", at, byte);
                     },
                     StartOutcome::KeptOrRestored});
  }
  cases.push_back({"journal deleted", [](const fs::path& dir) { fs::remove(dir / "prefs.db-wal"); }, StartOutcome::Kept});
  cases.push_back({"journal garbage",
                   [](const fs::path& dir) {
                     const auto length = fs::file_size(dir / "prefs.db-wal");
                     overwrite(dir / "prefs.db-wal", 0, std::string(length, '\x5a'));
                   },
                   StartOutcome::Kept});
  cases.push_back({"journal cut mid-frame",
                   [](const fs::path& dir) {
                     fs::resize_file(dir / "prefs.db-wal", fs::file_size(dir / "prefs.db-wal") - 100);
                   },
                   StartOutcome::Kept});
  cases.push_back({"a folder in its place",
                   [](const fs::path& dir) {
                     for (const char* suffix : {"", "-wal"}) fs::remove(dir / (std::string("prefs.db") + suffix));
                     fs::create_directory(dir / "prefs.db");
                   },
                   StartOutcome::LeftAlone});
  cases.push_back({"unreadable", [](const fs::path& dir) { fs::permissions(dir / "prefs.db", fs::perms::none); },
                   StartOutcome::LeftAlone, true});
  cases.push_back({"read-only folder",
                   [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); },
                   StartOutcome::LeftAlone, true});
  cases.push_back({"full disk", [](const fs::path&) {}, StartOutcome::LeftAlone, false, true});

  int kept = 0, restored = 0, left_alone = 0;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_copy();
    c.damage(dir_.path());
    std::optional<testing_support::WithoutPermissionOverride> as_a_player;
    if (c.needs_permissions) {
      as_a_player.emplace();
      const int fd = ::open((dir_.path() / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const bool refused = fd < 0 || ::open(db().c_str(), O_RDONLY | O_CLOEXEC) < 0;
      if (fd >= 0) ::close(fd);
      if (!refused) {
        std::cout << "skipped \"" << c.name << "\": this process reads and writes whatever the permissions\n";
        continue;
      }
    }
    std::optional<FaultyDisk> disk;
    if (c.full_disk) disk.emplace(FaultyDisk::Fault::Full);
    const bool any_outcome = c.outcome == StartOutcome::KeptOrRestored;
    const std::string raw_level = any_outcome ? raw_value(dir_.path(), "level") : "4";
    const std::string raw_name = any_outcome ? raw_value(dir_.path(), "PlayerName") : "Ada";

    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir_.path());
    const std::string log = testing_support::log_text_since(since);
    const size_t aside = testing_support::moved_aside(dir_.path()).size();
    const bool was_restored = aside > 0;
    switch (c.outcome) {
      case StartOutcome::Kept: EXPECT_FALSE(was_restored) << log; break;
      case StartOutcome::Restored: EXPECT_TRUE(was_restored) << log; break;
      case StartOutcome::KeptOrRestored:
      case StartOutcome::RestoredUnlessWhole: break;
      case StartOutcome::LeftAlone:
        EXPECT_FALSE(was_restored) << log;
        EXPECT_TRUE(store.retries_file());
        EXPECT_NE(log.find("it is left as it is"), std::string::npos) << log;
        break;
    }
    const bool left = c.outcome == StartOutcome::LeftAlone ||
                      (any_outcome && log.find("it is left as it is") != std::string::npos);
    if (left) {
      ++left_alone;
      EXPECT_TRUE(store.retries_file()) << log;
      EXPECT_EQ(store.get_text("PlayerName"), "Ada") << "the file or its snapshot is read\n" << log;
    } else if (was_restored) {
      ++restored;
      EXPECT_EQ(aside, 1u);
      EXPECT_TRUE(store.has_file());
      EXPECT_NE(log.find("is not a sound store ("), std::string::npos) << log;
      EXPECT_NE(log.find("restored prefs.db from the snapshot prefs.db.bak"), std::string::npos) << log;
      EXPECT_EQ(store.get_int("level"), 3) << "the snapshot's values";
      EXPECT_EQ(store.get_int("NmN1" + std::to_string(kKeys - 1)), kKeys - 1);
    } else {
      ++kept;
      EXPECT_TRUE(store.has_file()) << log;
      EXPECT_EQ(std::to_string(store.get_int("level")), raw_level.empty() ? "0" : raw_level)
          << "the file's own values\n" << log;
      EXPECT_EQ(store.get_text("PlayerName"), raw_name);
      if (c.outcome == StartOutcome::RestoredUnlessWhole) {
        EXPECT_EQ(store.get_int("NmN1" + std::to_string(kKeys - 1)), kKeys - 1) << "a kept cut file lost nothing";
      }
    }
    if (HasFailure()) return;
  }
  RecordProperty("cases", static_cast<int>(cases.size()));
  RecordProperty("kept", kept);
  RecordProperty("restored", restored);
  RecordProperty("left_alone", left_alone);
}

}  // namespace
