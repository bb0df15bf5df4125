// A sound store file that cannot be used for now (it cannot be read or written, its folder
// is read-only, the disk is full) is no damaged file: it is left where it is, read as far as
// it can be, and tried again at the next save, while the run's writes wait in memory.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/prefs/file_faults.h"
#include "tests/engine/prefs/saved_store.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using testing_support::WithoutPermissionOverride;

// Every file of the folder with its size: what a fault must leave as it was. The journal's
// index (-shm) is SQLite's scratch space, reset by every start, and left out.
std::map<std::string, uintmax_t> files_of(const fs::path& dir) {
  // Keyed by name, so two listings compare equal whatever order the folder is read in, and a file
  // added, removed, renamed or resized makes them differ.
  std::map<std::string, uintmax_t> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (!entry.path().string().ends_with("-shm")) out[entry.path().filename().string()] = fs::file_size(entry.path());
  return out;
}

// Each test starts from the same sound store of two values. Because file and snapshot differ in
// "level", reading it tells which one was used: 4 for the file, 3 for the snapshot.
class SqliteUnusable : public ::testing::Test {
 protected:
  // The snapshot holds "level" 3, the file 4.
  void SetUp() override { ASSERT_TRUE(testing_support::write_saved_store(dir_.path())); }
  fs::path db() const { return dir_.path() / engine::SqlitePrefs::file_name; }
  // Replaces the whole set of permissions instead of adding to it, so a call states exactly what
  // is left.
  void chmod(const fs::path& path, fs::perms perms) { fs::permissions(path, perms, fs::perm_options::replace); }
  // Whether this process is held back by `perms` on `path` (not so for root with its
  // override, which the caller has set aside).
  static bool denied(const fs::path& path, int flags) {
    // The mode 0600 matters only when `flags` has O_CREAT and the file is new, as with the
    // folder's probe.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    // Only a refusal for lack of permission counts; a missing file, for example, does not. errno
    // is looked at only when open() failed, so the close() above cannot have changed it.
    return fd < 0 && errno == EACCES;
  }

  testing_support::TempDir dir_;
};

TEST_F(SqliteUnusable, UnreadableFileIsLeftAloneAndSavedToOnceItCanBeReadAgain) {
  const auto before = files_of(dir_.path());
  chmod(db(), fs::perms::none);
  {
    // In force until the end of the block, so the store opens, saves and closes as a process that
    // permissions hold back. The check that follows finds out whether that worked here.
    WithoutPermissionOverride as_a_player;
    if (!denied(db(), O_RDONLY)) {
      chmod(db(), fs::perms::owner_read | fs::perms::owner_write);
      GTEST_SKIP() << "this process reads files whatever their permissions, so it cannot be refused one";
    }
    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir_.path());
    const std::string log = testing_support::log_text_since(since);
    EXPECT_FALSE(store.has_file());
    // has_file() is false while retries_file() is true: the store has no file for now but will try
    // it again, which the saves below rely on.
    EXPECT_TRUE(store.retries_file());
    EXPECT_NE(log.find("cannot use " + db().string() + " (the file cannot be read: permission denied); it is left as it is"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("not a sound store"), std::string::npos) << log;
    EXPECT_EQ(store.get_int("level"), 3) << "what can be read: the snapshot";
    // Listing sizes needs access to the folder only, so this works while the file itself is still
    // unreadable.
    EXPECT_EQ(files_of(dir_.path()), before) << "nothing moved aside, nothing restored over the file";

    store.set_int("coins", 50);
    EXPECT_FALSE(store.save()) << "still unreadable";
    EXPECT_EQ(store.get_int("coins"), 50);
    // Changing permissions takes ownership of the file, not the right to read it, so this works
    // with the override set aside.
    chmod(db(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.has_file());
    // The save that got the file back also took in its values: "level" goes from the snapshot's 3
    // to the file's 4, while "coins", written in this run, stays 50. Writing out everything in
    // memory instead would have put the old 3 over the 4.
    EXPECT_EQ(store.get_int("level"), 4) << "the file's own newer progress";
  }
  engine::SqlitePrefs again(dir_.path());
  EXPECT_EQ(again.get_int("level"), 4) << "the older snapshot never went over newer progress";
  EXPECT_EQ(again.get_int("coins"), 50) << "the run's write was kept and saved";
  EXPECT_EQ(again.get_text("PlayerName"), "Ada");
}

TEST_F(SqliteUnusable, StoreThatCannotBeWrittenIsLoadedAndTheRunsWritesKeptInMemory) {
  struct Case {
    const char* name;
    bool folder;  // the folder read-only (as copied, without the journal's index); else the file
    const char* reason;
  };
  for (const Case& c : {Case{"read-only folder", true, "the folder cannot be written: permission denied"},
                        Case{"read-only file", false, "the file cannot be written: permission denied"}}) {
    SCOPED_TRACE(c.name);
    const auto writable = fs::perms::owner_all;
    if (c.folder) {
      // SQLite needs this index to read a store in journal mode and would normally create it,
      // which a read-only folder does not allow. The file's values must be loaded all the same.
      fs::remove(db().string() + "-shm");
      // Read permission lets the folder be listed and execute permission lets its files be opened;
      // what is refused is creating, renaming or removing entries.
      chmod(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      chmod(db(), fs::perms::owner_read);
    }
    // Taken after the index was removed and the permissions changed, so it describes exactly what
    // the store is about to find.
    const auto before = files_of(dir_.path());
    {
      WithoutPermissionOverride as_a_player;
      // The probe has to match the case. For the folder it tries to create a new file; for the
      // file it opens the existing one for writing, without O_CREAT, because the folder is still
      // writable there.
      if (!denied(c.folder ? dir_.path() / "probe" : db(), c.folder ? O_WRONLY | O_CREAT : O_WRONLY)) {
        // The permissions are put back before skipping too, since entries cannot be removed from a
        // read-only folder.
        chmod(dir_.path(), writable);
        chmod(db(), fs::perms::owner_read | fs::perms::owner_write);
        GTEST_SKIP() << "this process writes whatever the permissions, so it cannot be refused a write";
      }
      const size_t since = engine::log_count();
      engine::SqlitePrefs store(dir_.path());
      const std::string log = testing_support::log_text_since(since);
      // The values are loaded but has_file() is false: it tells whether writes can reach the file,
      // not whether the file was read.
      EXPECT_FALSE(store.has_file());
      EXPECT_NE(log.find("cannot write " + db().string() + " (" + c.reason + "); it is left as it is and its 2 value(s) "
                         "are loaded, but progress will not be saved there"),
                std::string::npos)
          << log;
      EXPECT_EQ(store.get_int("level"), 4) << "the file's own values, its last commit included";
      EXPECT_EQ(store.get_text("PlayerName"), "Ada");

      store.set_int("coins", 25);
      // A frame's commit has no result to check. The value has to stay readable after it, and the
      // save below is what reports that nothing reached the disk.
      store.commit();
      EXPECT_EQ(store.get_int("coins"), 25) << "the run goes on with its own writes";
      EXPECT_FALSE(store.save());
      EXPECT_EQ(files_of(dir_.path()), before) << "the store and its snapshot are left as they were";
    }
    // The store was closed while still refused, so "coins" never reached the file. The second case
    // depends on this: it expects 2 loaded values again.
    chmod(dir_.path(), writable);
    chmod(db(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(engine::SqlitePrefs(dir_.path()).get_int("level"), 4) << "the store opens as before";
  }
}

TEST_F(SqliteUnusable, FullDiskLeavesTheStoreAloneAndSavesOnceThereIsRoom) {
  const auto before = files_of(dir_.path());
  // Made after SetUp has written the store, so only what follows meets the full disk. It is
  // declared before the stores and so outlives each of them, including their closing.
  FaultyDisk disk(FaultyDisk::Fault::Full);
  // The second start shows that the first, with its failed save and its closing, did no harm to
  // the file.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1) + " on a full disk");
    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir_.path());
    const std::string log = testing_support::log_text_since(since);
    EXPECT_NE(log.find("cannot write " + db().string() + " (the disk is full); it is left as it is"), std::string::npos)
        << log;
    EXPECT_EQ(store.get_int("level"), 4);
    // 10 in the first start and 11 in the second, so the value found at the end tells which run
    // was saved.
    store.set_int("coins", 10 + start);
    EXPECT_FALSE(store.save());
    EXPECT_NE(testing_support::log_text_since(since).find("nothing could be saved to " + db().string() + " (the disk is full)"),
              std::string::npos);
    EXPECT_EQ(files_of(dir_.path()), before) << "no file moved aside, restored or emptied";
    if (start == 1) {
      // Room returns while the same store is open, so the save must get the file back by itself,
      // without a restart.
      disk.set_fault(FaultyDisk::Fault::None);
      EXPECT_TRUE(store.save()) << "tried again at the next save";
      store.wait_for_snapshot();
      EXPECT_TRUE(store.has_file());
    }
  }
  engine::SqlitePrefs again(dir_.path());
  // 10 + 1 from the second start. The 10 of the first was only in memory and went when that store
  // closed on the full disk.
  EXPECT_EQ(again.get_int("coins"), 11);
  EXPECT_EQ(again.get_int("level"), 4);
}

TEST_F(SqliteUnusable, InputOutputErrorLeavesTheStoreAloneAndSavesOnceTheDiskReads) {
  const auto before = files_of(dir_.path());
  FaultyDisk disk(FaultyDisk::Fault::Unreadable);
  {
    const size_t since = engine::log_count();
    engine::SqlitePrefs store(dir_.path());
    const std::string log = testing_support::log_text_since(since);
    EXPECT_NE(log.find("cannot use " + db().string() + " (an input/output error ("), std::string::npos) << log;
    EXPECT_NE(log.find("it is left as it is"), std::string::npos) << log;
    // A failed read says nothing about the content. Taken for damage, it would have the file moved
    // aside and the snapshot's older "level" 3 restored over the 4.
    EXPECT_EQ(log.find("not a sound store"), std::string::npos) << log;
    EXPECT_EQ(files_of(dir_.path()), before);
    // Set while the file cannot be read, so it waits in memory; the save below has to open the
    // file, load its values and add this one.
    store.set_int("coins", 30);
    disk.set_fault(FaultyDisk::Fault::None);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.get_int("level"), 4) << "the file's values, read once the disk reads again";
  }
  engine::SqlitePrefs again(dir_.path());
  EXPECT_EQ(again.get_int("coins"), 30);
  EXPECT_EQ(again.get_int("level"), 4);
}

TEST(SqliteUnusableFresh, FullDiskAtTheFirstStartLeavesNoEmptyFileBehind) {
  testing_support::TempDir dir;
  {
    // The fault ends with this block, after the store in it has closed, so the second store below
    // meets a working disk.
    FaultyDisk disk(FaultyDisk::Fault::Full);
    engine::SqlitePrefs store(dir.path());
    EXPECT_FALSE(store.has_file());
    store.set_int("FirstRun", 3);
    EXPECT_FALSE(store.save());
  }
  // Checked after closing, so it also covers what the store's end might leave behind. The folder
  // must look as it did before the first start.
  EXPECT_TRUE(files_of(dir.path()).empty()) << "an empty prefs.db would pass for a damaged one later";
  engine::SqlitePrefs store(dir.path());
  EXPECT_TRUE(store.has_file());
}

}  // namespace
