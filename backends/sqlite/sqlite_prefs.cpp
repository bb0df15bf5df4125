#include "backends/sqlite/sqlite_prefs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>

#include "backends/sqlite/file_sync.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// STRICT with an ANY column keeps each value's own type (INTEGER, REAL, TEXT) exactly; the
// BINARY collation of the key makes keys exact and case-sensitive, trailing blanks included.
// SQLite stores a NaN as NULL, so a NULL value reads back as a NaN float.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// Long enough to ride out another connection's checkpoint at start-up; a frame-end commit
// must not stall the frame for long.
constexpr int kOpenBusyMs = 2000;
constexpr int kWriteBusyMs = 50;

std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

std::string_view column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// quick_check reports "*** in database main ***" and then one problem a line; a log line
// names the first and counts the others.
std::string first_problem(std::string_view report) {
  constexpr std::string_view heading = "*** in database main ***\n";
  if (report.substr(0, heading.size()) == heading) report.remove_prefix(heading.size());
  const size_t end = report.find('\n');
  if (end == std::string_view::npos) return std::string(report);
  const auto more = std::count(report.begin() + static_cast<std::ptrdiff_t>(end), report.end(), '\n');
  return std::string(report.substr(0, end)) + " and " + std::to_string(more) + " more problem(s)";
}

void bind_value(sqlite3_stmt* statement, int index, const MemoryPrefs::Value& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(statement, index, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) sqlite3_bind_null(statement, index);
    else sqlite3_bind_double(statement, index, static_cast<double>(*f));
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::filesystem::path data_dir)
    : dir_(std::move(data_dir)), path_(dir_ / file_name), snapshot_path_(file_beside(".bak")) {
  MORWICK_ASSERT(!dir_.empty(), "SqlitePrefs needs a data folder. Did you mean default_data_dir()?");
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    log_error("preference store: cannot create the data folder {}: {}; this run's preferences are kept in memory only",
              dir_.string(), ec.message());
    return;
  }
  open_or_recover();
}

SqlitePrefs::~SqlitePrefs() {
  write_pending(false);
  snapshot_.reset();  // finishes the copy the last save asked for
  log_snapshot_errors();
}

std::filesystem::path SqlitePrefs::file_beside(const char* suffix) const { return path_.string() + suffix; }

// ---- opening and recovery ---------------------------------------------------------------------

void SqlitePrefs::open_or_recover() {
  // Leftovers of a copy that was cut short; the files they were to replace are intact.
  remove_quietly(sqlite::SnapshotWriter::temporary_for(snapshot_path_));
  remove_quietly(file_beside(".restore"));

  std::error_code ec;
  if (!std::filesystem::exists(path_, ec) && std::filesystem::exists(snapshot_path_, ec)) {
    // Only a recovery cut short between moving the bad file aside and restoring leaves this.
    log_warning("preference store: {} is missing but its snapshot is there; restoring it", path_.string());
    if (!start_from_snapshot()) start_empty();
    return;
  }

  std::string reason;
  const OpenResult result = open_file(&reason);
  if (result == OpenResult::Ok) return;
  if (result == OpenResult::Busy) {
    log_error("preference store: {} is held by another process ({}); this run's preferences are kept in memory only",
              path_.string(), reason);
    return;
  }

  std::filesystem::path aside = file_beside((".corrupt-" + utc_stamp()).c_str());
  for (int n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = file_beside((".corrupt-" + utc_stamp() + "-" + std::to_string(n)).c_str());
  std::string move_error;
  if (!sqlite::durable_rename(path_, aside, &move_error)) {
    log_error("preference store: {} is not a sound store ({}) and cannot be moved aside ({}); this run's "
              "preferences are kept in memory only",
              path_.string(), reason, move_error);
    return;
  }
  // The journal belongs to the bad file: it goes with it, so it is never replayed into another.
  if (std::filesystem::exists(file_beside("-wal"), ec)) std::filesystem::rename(file_beside("-wal"), aside.string() + "-wal", ec);
  remove_quietly(file_beside("-shm"));
  log_error("preference store: {} is not a sound store ({}); moved it aside to {}", path_.string(), reason,
            aside.filename().string());
  if (!start_from_snapshot()) start_empty();
}

bool SqlitePrefs::start_from_snapshot() {
  std::error_code ec;
  if (!std::filesystem::exists(snapshot_path_, ec)) {
    log_error("preference store: there is no snapshot {} to restore; starting with an empty store",
              snapshot_path_.filename().string());
    return false;
  }
  // A journal left beside the file belongs to the file being replaced, never to the copy.
  remove_quietly(file_beside("-wal"));
  remove_quietly(file_beside("-shm"));
  std::string reason;
  if (!sqlite::durable_copy(snapshot_path_, file_beside(".restore"), path_, &reason)) {
    log_error("preference store: cannot restore the snapshot {} ({}); starting with an empty store",
              snapshot_path_.filename().string(), reason);
    return false;
  }
  if (open_file(&reason) != OpenResult::Ok) {
    log_error("preference store: the snapshot {} is not sound either ({}); starting with an empty store",
              snapshot_path_.filename().string(), reason);
    return false;
  }
  log_warning("preference store: restored {} from the snapshot {} ({} keys)", path_.filename().string(),
              snapshot_path_.filename().string(), values_.keys().size());
  return true;
}

void SqlitePrefs::start_empty() {
  close_file();
  for (const char* suffix : {"", "-wal", "-shm"}) remove_quietly(file_beside(suffix));
  std::string reason;
  if (open_file(&reason) != OpenResult::Ok)
    log_error("preference store: cannot create {} ({}); this run's preferences are kept in memory only",
              path_.string(), reason);
}

SqlitePrefs::OpenResult SqlitePrefs::open_file(std::string* reason) {
  close_file();
  int code = SQLITE_OK;
  sqlite::Db db = sqlite::open_db(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, reason, &code);
  auto fail = [&](sqlite3* failed) {
    if (failed) code = sqlite3_extended_errcode(failed);
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? OpenResult::Busy : OpenResult::Unsound;
  };
  if (!db) return fail(nullptr);
  sqlite3* raw = db.get();
  sqlite3_busy_timeout(raw, kOpenBusyMs);
  // The journal file is kept between runs and, with a small checkpoint interval, reused in
  // place: a save then appends nothing, and its fsync has no file growth to record.
  int persist = 1;
  sqlite3_file_control(raw, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);

  // journal_mode is the first statement that reads the file: garbage fails here.
  {
    sqlite::Statement mode = sqlite::prepare(raw, "PRAGMA journal_mode=WAL", reason);
    if (!mode) return fail(raw);
    if (sqlite3_step(mode.get()) != SQLITE_ROW) {
      *reason = sqlite3_errmsg(raw);
      return fail(raw);
    }
    if (column_text(mode.get(), 0) != "wal") {
      *reason = "cannot switch to WAL mode";
      return OpenResult::Unsound;
    }
  }
  {
    sqlite::Statement check = sqlite::prepare(raw, "PRAGMA quick_check", reason);
    if (!check) return fail(raw);
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
      *reason = sqlite3_errmsg(raw);
      return fail(raw);
    }
    if (column_text(check.get(), 0) != "ok") {
      *reason = "quick_check: " + first_problem(column_text(check.get(), 0));
      return OpenResult::Unsound;
    }
  }
  if (!sqlite::exec(raw, kSchema, reason) || !sqlite::exec(raw, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=256", reason))
    return fail(raw);

  db_ = std::move(db);
  if (!load_values(reason)) {
    close_file();
    return OpenResult::Unsound;
  }
  begin_ = sqlite::prepare(raw, "BEGIN IMMEDIATE", reason);
  commit_ = sqlite::prepare(raw, "COMMIT", reason);
  rollback_ = sqlite::prepare(raw, "ROLLBACK", reason);
  upsert_ = sqlite::prepare(raw, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", reason);
  erase_ = sqlite::prepare(raw, "DELETE FROM prefs WHERE key = ?1", reason);
  erase_all_ = sqlite::prepare(raw, "DELETE FROM prefs", reason);
  if (!begin_ || !commit_ || !rollback_ || !upsert_ || !erase_ || !erase_all_) {
    close_file();
    return OpenResult::Unsound;
  }
  sqlite3_busy_timeout(raw, kWriteBusyMs);
  return OpenResult::Ok;
}

bool SqlitePrefs::load_values(std::string* reason) {
  sqlite::Statement select = sqlite::prepare(db_.get(), "SELECT key, value FROM prefs", reason);
  if (!select) return false;
  values_.delete_all();
  pending_.clear();
  clear_pending_ = false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::string_view key = column_text(select.get(), 0);
    sqlite3_stmt* row = select.get();
    switch (sqlite3_column_type(row, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          log_warning("preference store: {}: the int under \"{}\" ({}) is out of range; ignored", path_.string(), key, v);
        } else {
          values_.set_int(key, static_cast<int32_t>(v));
        }
        break;
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(row, 1);
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
          log_warning("preference store: {}: the float under \"{}\" ({}) is out of range; ignored", path_.string(), key, v);
        } else {
          values_.set_float(key, static_cast<float>(v));
        }
        break;
      }
      case SQLITE_TEXT: values_.set_text(key, column_text(row, 1)); break;
      case SQLITE_NULL: values_.set_float(key, std::numeric_limits<float>::quiet_NaN()); break;
      default:
        log_warning("preference store: {}: the value under \"{}\" is a blob, not an int, float or text; ignored",
                    path_.string(), key);
    }
  }
  if (rc != SQLITE_DONE) {
    *reason = sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

void SqlitePrefs::close_file() {
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  upsert_.reset();
  erase_.reset();
  erase_all_.reset();
  db_.reset();
}

// ---- reads and writes -------------------------------------------------------------------------

int32_t SqlitePrefs::get_int(std::string_view key, int32_t fallback) const { return values_.get_int(key, fallback); }
float SqlitePrefs::get_float(std::string_view key, float fallback) const { return values_.get_float(key, fallback); }
std::string SqlitePrefs::get_text(std::string_view key, std::string_view fallback) const {
  return values_.get_text(key, fallback);
}
bool SqlitePrefs::has_key(std::string_view key) const { return values_.has_key(key); }
std::vector<std::string> SqlitePrefs::keys() const { return values_.keys(); }

void SqlitePrefs::set_int(std::string_view key, int32_t value) {
  values_.set_int(key, value);
  pending_.emplace(key);
}
void SqlitePrefs::set_float(std::string_view key, float value) {
  values_.set_float(key, value);
  pending_.emplace(key);
}
void SqlitePrefs::set_text(std::string_view key, std::string_view value) {
  values_.set_text(key, value);
  pending_.emplace(key);
}
void SqlitePrefs::delete_key(std::string_view key) {
  values_.delete_key(key);
  pending_.emplace(key);
}
void SqlitePrefs::delete_all() {
  values_.delete_all();
  pending_.clear();
  clear_pending_ = true;
}

// ---- commits ----------------------------------------------------------------------------------

void SqlitePrefs::commit() {
  log_snapshot_errors();
  write_pending(false);
}

bool SqlitePrefs::save() {
  log_snapshot_errors();
  if (!db_) {
    log_error("preference store: nothing could be saved, there is no store file (see the error at start-up)");
    return false;
  }
  if (has_pending_writes()) {
    if (!write_pending(true)) return false;
  } else if (unsynced_) {
    // Earlier frame commits sit in the journal, written but perhaps not on disk yet.
    std::string error;
    if (!sqlite::sync_path(file_beside("-wal"), &error)) {
      log_error("preference store: {}", error);
      return false;
    }
  }
  unsynced_ = false;
  if (snapshot_stale_) {
    if (!snapshot_) snapshot_ = std::make_unique<sqlite::SnapshotWriter>(path_, snapshot_path_);
    snapshot_->request();
    snapshot_stale_ = false;
  }
  return true;
}

void SqlitePrefs::wait_for_snapshot() {
  if (snapshot_) snapshot_->wait_idle();
  log_snapshot_errors();
}

void SqlitePrefs::log_snapshot_errors() {
  if (!snapshot_) return;
  for (const std::string& error : snapshot_->take_errors()) log_error("preference store: {}", error);
}

bool SqlitePrefs::write_pending(bool to_disk) {
  if (!has_pending_writes()) return true;
  if (!db_) return false;
  std::string error;
  // FULL makes this commit fsync the journal, which also covers every earlier frame commit.
  bool ok = !to_disk || sqlite::exec(db_.get(), "PRAGMA synchronous=FULL", &error);
  ok = ok && write_changes(&error);
  if (to_disk) {
    std::string ignored;
    sqlite::exec(db_.get(), "PRAGMA synchronous=NORMAL", &ignored);
  }
  if (!ok) {
    // Logged once per run of failures (a frame-end retry would flood the log), always on save.
    if (!failing_ || to_disk)
      log_error("preference store: could not write {} change(s) to {} ({}); retrying at the next commit",
                pending_.size() + (clear_pending_ ? 1 : 0), path_.string(), error);
    failing_ = true;
    return false;
  }
  if (failing_) log_info("preference store: the pending changes are written to {} again", path_.string());
  failing_ = false;
  pending_.clear();
  clear_pending_ = false;
  unsynced_ = !to_disk;
  snapshot_stale_ = true;
  return true;
}

bool SqlitePrefs::write_changes(std::string* error) {
  sqlite3* db = db_.get();
  bool ok = sqlite::run(db, begin_.get(), error);
  if (!ok) return false;
  if (clear_pending_) ok = sqlite::run(db, erase_all_.get(), error);
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const std::string& key = *it;
    const MemoryPrefs::Value* value = values_.find(key);
    sqlite3_stmt* statement = value ? upsert_.get() : erase_.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) bind_value(statement, 2, *value);
    ok = sqlite::run(db, statement, error);
  }
  ok = ok && sqlite::run(db, commit_.get(), error);
  if (!ok && !sqlite3_get_autocommit(db)) {
    std::string ignored;
    sqlite::run(db, rollback_.get(), &ignored);
  }
  return ok;
}

std::unique_ptr<Prefs> open_sqlite_prefs(const std::filesystem::path& data_dir) {
  return std::make_unique<SqlitePrefs>(data_dir);
}

}  // namespace engine
