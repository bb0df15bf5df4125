#pragma once
/// The preference store on SQLite.
///
/// Supports: ints, floats and texts that keep their type, in `prefs.db` (WAL mode) in a data
/// folder; writes kept in memory (reads see them at once) and committed in one transaction per
/// `commit()` with synchronous=NORMAL, so a killed process loses only uncommitted writes;
/// `save()` commits with synchronous=FULL and returns once the data is on disk, then has a
/// background thread refresh the snapshot `prefs.db.bak`; a damaged file (no SQLite header,
/// 0 bytes beside a snapshot or journal, refused by SQLite as corrupt or failing
/// `quick_check`) is moved aside as `prefs.db.corrupt-<UTC time>` and the snapshot restored
/// when sound (else the store starts empty), with the reason logged; a sound file that cannot
/// be used (permissions, read-only folder, full disk, I/O error) is left where it is, read as
/// far as it can be, and tried again at the next save, the run's writes kept in memory till
/// then; failed writes are logged and retried at the next commit.
/// Lacks: sharing the file with a second live process (its writes are not seen until the next
/// start), blobs, key listing by prefix.
/// Links: SQLite 3 (libsqlite3, at least 3.37 for STRICT tables) and the platform's threads.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "backends/sqlite/snapshot_writer.h"
#include "backends/sqlite/sqlite_db.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/prefs.h"

namespace engine {

class SqlitePrefs final : public Prefs {
 public:
  /// The store's file name inside the data folder.
  static constexpr const char* file_name = "prefs.db";

  /// Opens (creating the folder and file when missing) or recovers the store in `data_dir`.
  /// Never fails: when no file can be used the reason is logged and the store keeps this run's
  /// values in memory only (`has_file()` is false).
  explicit SqlitePrefs(std::filesystem::path data_dir);
  /// Commits what is pending and lets a requested snapshot finish.
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int32_t get_int(std::string_view key, int32_t fallback = 0) const override;
  float get_float(std::string_view key, float fallback = 0.0f) const override;
  std::string get_text(std::string_view key, std::string_view fallback = {}) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_text(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;
  bool save() override;
  void commit() override;

  /// True when a file backs the store; false when it runs from memory (reason logged at open).
  bool has_file() const { return db_ != nullptr; }
  /// True while the store runs from memory because its file could not be used (not because
  /// it was damaged): the next `save()` tries the file again.
  bool retries_file() const { return retry_open_; }
  /// True while some writes are not committed yet (none made since the last commit, or the
  /// last commit failed).
  bool has_pending_writes() const { return clear_pending_ || !pending_.empty(); }
  /// Blocks until the snapshot asked for by the last `save()` is on disk (tests, benchmarks).
  void wait_for_snapshot();
  /// The store's file.
  const std::filesystem::path& path() const { return path_; }
  /// The snapshot file beside it.
  const std::filesystem::path& snapshot_path() const { return snapshot_path_; }

 private:
  // Unsound: the file opened and failed its check (moved aside). Unavailable: it could not be
  // used for another reason (left alone, tried again at the next save).
  enum class OpenResult { Ok, Busy, Unsound, Unavailable };
  void open_or_recover();
  void set_aside_and_restore(const std::string& reason);
  bool start_from_snapshot();
  void start_empty();
  void run_from_memory(const std::string& reason);
  bool load_read_only(const std::filesystem::path& file, std::string* reason);
  bool reopen(std::string* reason);
  OpenResult open_file(std::string* reason);
  bool read_values(sqlite3* db, const std::filesystem::path& file, MemoryPrefs& into, std::string* reason);
  void close_file();
  bool write_pending(bool to_disk);
  bool write_changes(std::string* error);
  void log_snapshot_errors();
  std::filesystem::path file_beside(const char* suffix) const;

  std::filesystem::path dir_;
  std::filesystem::path path_;
  std::filesystem::path snapshot_path_;

  MemoryPrefs values_;                                 // what reads see: committed + pending
  std::set<std::string, std::less<>> pending_;         // keys written or deleted since the last commit
  bool clear_pending_ = false;                         // delete_all() since the last commit
  bool unsynced_ = false;                              // committed with NORMAL since the last save
  bool snapshot_stale_ = true;                         // the snapshot may lag the file
  bool failing_ = false;                               // the last commit failed (logged once)
  bool retry_open_ = false;                            // the file could not be used: try it at each save

  sqlite::Db db_;
  sqlite::Statement begin_, commit_, rollback_, upsert_, erase_, erase_all_;
  std::unique_ptr<sqlite::SnapshotWriter> snapshot_;  // started by the first save
};

/// Opens the store in `data_dir` (see `SqlitePrefs`); the app installs it in the world.
std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& data_dir);

}  // namespace engine
