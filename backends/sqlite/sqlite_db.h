#pragma once
/// Owning handles for SQLite connections and statements, and the few calls the store and its
/// snapshot writer share. Every call reports failure through its result, never by throwing.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::sqlite {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
/// An open connection; closing waits for nothing (statements still alive keep it as a zombie).
using Db = std::unique_ptr<sqlite3, CloseDb>;
/// A prepared statement.
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// Opens `path` (a file name, or a "file:" address with SQLITE_OPEN_URI) with SQLite `flags`.
/// On failure returns null, sets `*error` to SQLite's message, `*code` (when given) to its
/// extended result code and `*system_errno` (when given) to the operating system's error.
Db open_db(const std::string& path, int flags, std::string* error, int* code = nullptr, int* system_errno = nullptr);
/// A "file:" address for `path` (SQLite's URI form), with `query` ("mode=ro") appended.
std::string file_uri(const std::filesystem::path& path, std::string_view query);
/// Prepares `sql` (one statement). Null on failure, with the message in `*error`.
Statement prepare(sqlite3* db, const char* sql, std::string* error);
/// Runs a statement to its end and resets it for the next use. False on failure, with the
/// message in `*error`.
bool run(sqlite3* db, sqlite3_stmt* statement, std::string* error);
/// Runs one or more statements that return no rows we need.
bool exec(sqlite3* db, const char* sql, std::string* error);

}  // namespace engine::sqlite
