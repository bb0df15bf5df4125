#pragma once
// A second, plain SQLite connection to a store's file: what is really on disk, apart from
// the store's own view.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testing_support {

class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& path);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  /// The first column of the first row of `sql` as text ("" when there is no row);
  /// `key` is bound to ?1 when given.
  std::string scalar(const char* sql, const std::string& key = {}) const;
  /// Runs `sql`; false when SQLite refuses it.
  bool exec(const char* sql) const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace testing_support
