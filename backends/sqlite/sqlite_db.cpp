/*
 * Wraps SQLite's C calls so that connections and statements come back as owning handles, and
 * failures as null or false with a message in *error. A statement goes from prepare() to the
 * caller's binding and then to run(), which leaves it ready for another round. Messages are copied
 * out before the cleanup that could replace or free them.
 */
#include "backends/sqlite/sqlite_db.h"

#include <cctype>

namespace engine::sqlite {

Db open_db(const std::string& path, int flags, std::string* error, int* code, int* system_errno) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Owned at once, since SQLite usually hands back a handle even when opening fails, and that one
  // must be closed too.
  Db db(raw);
  if (raw) sqlite3_extended_result_codes(raw, 1);
  if (rc != SQLITE_OK) {
    *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    if (code) *code = raw ? sqlite3_extended_errcode(raw) : rc;
    if (system_errno) *system_errno = raw ? sqlite3_system_errno(raw) : 0;
    return nullptr;
  }
  return db;
}

std::string file_uri(const std::filesystem::path& path, std::string_view query) {
  // Everything but the plain characters is percent-encoded, so '?', '#' and '%' in a folder
  // name stay part of the name.
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Unsigned, so bytes above 127 are valid for isalnum and give an index within hex.
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      // High four bits first: '?' is 0x3F, so it becomes "%3F".
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  if (!query.empty()) uri.append("?").append(query);
  return uri;
}

Statement prepare(sqlite3* db, const char* sql, std::string* error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

bool run(sqlite3* db, sqlite3_stmt* statement, std::string* error) {
  // Starts as SQLITE_ROW to enter the loop; rows are stepped over and dropped.
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
  // Bound values survive the reset until they are bound again.
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

bool exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace engine::sqlite
