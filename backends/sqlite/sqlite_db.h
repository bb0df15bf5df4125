#pragma once
/// Owning handles for SQLite connections and statements, and the few calls the store and its
/// snapshot writer share. Every call reports failure through its result, never by throwing.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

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

/// Opens `path` with SQLite `flags`. On failure returns null, sets `*error` to SQLite's message
/// and `*code` (when given) to its result code.
Db open_db(const std::filesystem::path& path, int flags, std::string* error, int* code = nullptr);
/// Prepares `sql` (one statement). Null on failure, with the message in `*error`.
Statement prepare(sqlite3* db, const char* sql, std::string* error);
/// Runs a statement to its end and resets it for the next use. False on failure, with the
/// message in `*error`.
bool run(sqlite3* db, sqlite3_stmt* statement, std::string* error);
/// Runs one or more statements that return no rows we need.
bool exec(sqlite3* db, const char* sql, std::string* error);

}  // namespace engine::sqlite
