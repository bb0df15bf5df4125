/*
 * Writes numbered frames into a preference store and checks that what reads back belongs to a
 * single frame. The "count" key is the anchor: the check reads it first and works out what each
 * other key should hold. Two helpers stand apart from the frames: one runs SQLite's integrity
 * check on a copied database, the other takes a round count from the environment.
 */
#include "tests/engine/prefs/frame_writes.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/test_world.h"

namespace testing_support {

namespace {
std::string slot_key(int i) { return "slot" + std::to_string(i % kFrameSlots); }
}  // namespace

void write_frame(engine::Prefs& store, int i) {
  store.set_int(slot_key(i), i);
  store.set_int("count", i);
  store.set_float("half", static_cast<float>(i) * 0.5f);
  store.set_text("text", std::to_string(i));
}

int last_frame(const engine::Prefs& store) { return store.get_int("count"); }

std::string frame_mismatch(const engine::Prefs& store) {
  const int count = last_frame(store);
  if (store.get_float("half") != static_cast<float>(count) * 0.5f)
    return "\"half\" is " + std::to_string(store.get_float("half")) + " at frame " + std::to_string(count);
  // A count of 0 means no frame was written, so the missing key's default "" is expected here, not
  // "0".
  if (store.get_text("text") != (count ? std::to_string(count) : ""))
    return "\"text\" is \"" + store.get_text("text") + "\" at frame " + std::to_string(count);
  // Older frames have lost their slots to newer ones. With count 40 the loop covers 4 to 40, since
  // frame 40 took slot 3 from frame 3; with count 5 it starts at 1.
  for (int i = std::max(1, count - kFrameSlots + 1); i <= count; ++i)
    if (store.get_int(slot_key(i)) != i)
      return slot_key(i) + " is " + std::to_string(store.get_int(slot_key(i))) + ", not " + std::to_string(i);
  return "";
}

std::string integrity_of(const std::filesystem::path& file) {
  // The database and its journals, not the shared-memory index: a killed writer's index is
  // rebuilt from the journal, as the store's own next open would.
  TempDir copy;
  const std::filesystem::path checked = copy.path() / file.filename();
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const std::filesystem::path from = file.string() + suffix;
    std::error_code ec;
    if (std::filesystem::exists(from, ec)) std::filesystem::copy_file(from, checked.string() + suffix, ec);
    if (ec) return "cannot copy " + from.string() + ": " + ec.message();
  }
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(checked.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
      result = sqlite3_errmsg(db);
    } else if (sqlite3_step(check) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  // Reached after a failed open too, because SQLite can hand back a handle that still has to be
  // released.
  sqlite3_close_v2(db);
  return result;
}

int reliability_rounds(int ci_rounds) {
  const char* text = std::getenv("MORWICK_ROUNDS");
  if (!text) return ci_rounds;
  char* end = nullptr;
  const long rounds = std::strtol(text, &end, 10);
  // The whole text must be a number from 1 to 99,999,999, so "12x", "" and "0" all give
  // `ci_rounds`; the upper bound also keeps the cast within int.
  return end != text && *end == '\0' && rounds > 0 && rounds < 100'000'000 ? static_cast<int>(rounds) : ci_rounds;
}

}  // namespace testing_support
