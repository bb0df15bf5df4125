/*
 * Runs SQL directly on a database file and hands results back as text, with a statement that fails
 * to prepare returned as its error message in angle brackets.
 */
#include "tests/engine/prefs/raw_db.h"

namespace testing_support {

RawDb::RawDb(const std::filesystem::path& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
RawDb::~RawDb() { sqlite3_close_v2(db_); }

std::string RawDb::scalar(const char* sql, const std::string& key) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::string error = "<";
    error += sqlite3_errmsg(db_);
    return error + ">";
  }
  // SQLITE_STATIC makes SQLite read `key` in place, which holds because the statement is finalized
  // before this function returns. An empty key leaves ?1 unbound, which SQLite reads as NULL.
  if (!key.empty()) sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::string out;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    const int bytes = sqlite3_column_bytes(statement, 0);
    if (text && bytes > 0) out.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
  }
  sqlite3_finalize(statement);
  return out;
}

bool RawDb::exec(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace testing_support
