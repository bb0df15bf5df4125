/*
 * Builds store folders whose snapshot, main file and journal each hold a different stage of the
 * data, and lists the damaged files found in such a folder.
 */
#include "tests/engine/prefs/saved_store.h"

#include <string>

#include "backends/sqlite/sqlite_prefs.h"
#include "tests/support/test_world.h"

namespace testing_support {

bool write_saved_store(const std::filesystem::path& dir, int extra_keys) {
  engine::SqlitePrefs store(dir);
  for (int i = 0; i < extra_keys; ++i) store.set_int("NmN1" + std::to_string(i), i);
  store.set_text("PlayerName", "Ada");
  store.set_int("level", 3);
  if (!store.save()) return false;
  // The snapshot has to be finished before "level" 4 is committed, or it could pick up the newer
  // value.
  store.wait_for_snapshot();
  store.set_int("level", 4);
  store.commit();
  return true;
}

bool write_saved_store_with_journal(const std::filesystem::path& into, int extra_keys) {
  TempDir made;
  if (!write_saved_store(made.path(), extra_keys)) return false;
  engine::SqlitePrefs store(made.path());
  store.set_int("journal", 1);
  store.commit();
  std::error_code ec;
  // Copied before `store` closes, since SQLite folds the journal into the database and deletes it
  // when the last connection closes.
  for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db.bak"})
    if (!std::filesystem::copy_file(made.path() / name, into / name, ec)) return false;
  return true;
}

std::vector<std::filesystem::path> moved_aside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) == 0 && !name.ends_with("-wal")) out.push_back(entry.path());
  }
  return out;
}

}  // namespace testing_support
