#include "tests/engine/prefs/saved_store.h"

#include <string>

#include "backends/sqlite/sqlite_prefs.h"

namespace testing_support {

bool write_saved_store(const std::filesystem::path& dir, int extra_keys) {
  engine::SqlitePrefs store(dir);
  for (int i = 0; i < extra_keys; ++i) store.set_int("NmN1" + std::to_string(i), i);
  store.set_text("PlayerName", "Ada");
  store.set_int("level", 3);
  if (!store.save()) return false;
  store.wait_for_snapshot();
  store.set_int("level", 4);
  store.commit();
  return true;
}

}  // namespace testing_support
