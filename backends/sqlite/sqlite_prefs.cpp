#include "backends/sqlite/sqlite_prefs.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// A checkpoint every 256 pages keeps the journal near 1 MiB. It grows past that only while a
// snapshot copy reads an older state (a checkpoint cannot start the journal over meanwhile);
// the size limit cuts it back to 1 MiB when the journal next starts over (and empties it when
// the store closes), so no run of such moments makes it grow for good.
constexpr const char* kJournalSettings =
    "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=256; PRAGMA journal_size_limit=1048576";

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

// strerror's words, lower case, for the middle of a sentence ("permission denied").
std::string plain_error(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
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

// quick_check tells a page it could not read in its report ("unable to get the page. error
// code=266"), not through its result: such a report is about the disk, not the file. The first
// such code that is not corruption, or SQLITE_OK when every problem is the file's own.
int read_error_in(std::string_view report) {
  constexpr std::string_view marker = "error code=";
  for (size_t at = report.find(marker); at != std::string_view::npos; at = report.find(marker, at + 1)) {
    const int code = std::atoi(std::string(report.substr(at + marker.size(), 12)).c_str());
    if (code != SQLITE_OK && (code & 0xff) != SQLITE_CORRUPT) return code;
  }
  return SQLITE_OK;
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
  if (!db_ && retry_open_ && has_pending_writes()) {
    std::string reason;
    if (!reopen(&reason))
      log_error("preference store: this run's {} change(s) could not be saved to {} ({}) and are lost",
                pending_.size() + (clear_pending_ ? 1 : 0), path_.string(), reason);
  }
  write_pending(false);
  if (snapshot_) {
    snapshot_->wait_idle();  // the copy the last save asked for, so its errors can be told
    log_snapshot_errors();
  }
}

std::filesystem::path SqlitePrefs::file_beside(const char* suffix) const { return path_.string() + suffix; }

// ---- opening and recovery ---------------------------------------------------------------------

namespace {

enum class FileState { Missing, Empty, NoHeader, Database, Unreadable };

// Looks at the file before SQLite does: SQLite takes an empty file for a new, empty database,
// and an unreadable one for an unopenable one.
FileState inspect_file(const std::filesystem::path& file, std::string* reason) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileState::Missing;
    *reason = "the file cannot be read: " + plain_error(errno);
    return FileState::Unreadable;
  }
  constexpr std::string_view header{"SQLite format 3\0", 16};
  char start[16];
  size_t got = 0;
  ssize_t n = 0;
  while (got < sizeof start && (n = ::read(fd, start + got, sizeof start - got)) > 0) got += static_cast<size_t>(n);
  const int read_errno = errno;
  ::close(fd);
  if (n < 0) {
    *reason = "the file cannot be read: " + plain_error(read_errno);
    return FileState::Unreadable;
  }
  if (got == 0) {
    *reason = "the file is empty: 0 bytes";
    return FileState::Empty;
  }
  if (std::string_view(start, got) != header) {
    *reason = "the file holds no database: it does not begin with an SQLite header";
    return FileState::NoHeader;
  }
  return FileState::Database;
}

// Why a store that is not damaged cannot be used, in words a player can act on.
std::string plain_reason(const std::filesystem::path& file, int code, int system_errno, const std::string& message) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL || system_errno == ENOSPC || system_errno == EDQUOT) return "the disk is full";
  for (const int mode : {O_RDONLY, O_RDWR}) {
    const int fd = ::open(file.c_str(), mode | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else if (errno != ENOENT) {
      return std::string(mode == O_RDONLY ? "the file cannot be read: " : "the file cannot be written: ") +
             plain_error(errno);
    }
  }
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY)) return "the folder is on a read-only disk";
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return "the folder cannot be written: " + plain_error(errno);
  if (primary == SQLITE_IOERR) return "an input/output error (" + message + ")";
  return message;
}

bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void put(MemoryPrefs& into, const std::string& key, const MemoryPrefs::Value& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) into.set_int(key, *i);
  else if (const auto* f = std::get_if<float>(&value)) into.set_float(key, *f);
  else into.set_text(key, std::get<std::string>(value));
}

}  // namespace

void SqlitePrefs::open_or_recover() {
  // Leftovers of a copy that was cut short; the files they were to replace are intact.
  remove_quietly(sqlite::SnapshotWriter::temporary_for(snapshot_path_));
  remove_quietly(file_beside(".restore"));

  std::error_code ec;
  std::string reason;
  switch (inspect_file(path_, &reason)) {
    case FileState::Missing:
      if (std::filesystem::exists(snapshot_path_, ec)) {
        // Only a recovery cut short between moving the bad file aside and restoring leaves this.
        log_warning("preference store: {} is missing but its snapshot is there; restoring it", path_.string());
        if (!start_from_snapshot()) start_empty();
        return;
      }
      break;  // a new store
    case FileState::Empty: {
      // The store writes its header as it creates the file, so an empty file either never got
      // that far (nothing was kept yet: a new store) or was cut to nothing.
      const auto journal_size = std::filesystem::file_size(file_beside("-wal"), ec);
      const bool kept_before = (!ec && journal_size > 0) || std::filesystem::exists(snapshot_path_, ec);
      if (!kept_before) break;
      set_aside_and_restore(reason);
      return;
    }
    case FileState::NoHeader:
      set_aside_and_restore(reason);
      return;
    case FileState::Unreadable:
      run_from_memory(reason);
      return;
    case FileState::Database:
      break;
  }

  switch (open_file(&reason)) {
    case OpenResult::Ok:
      return;
    case OpenResult::Busy:
      log_error("preference store: {} is held by another process ({}); this run's preferences are kept in memory only",
                path_.string(), reason);
      return;
    case OpenResult::Unsound:
      set_aside_and_restore(reason);
      return;
    case OpenResult::Unavailable:
      run_from_memory(reason);
      return;
  }
}

void SqlitePrefs::set_aside_and_restore(const std::string& reason) {
  std::error_code ec;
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
    // A full disk, say: an empty store now would be copied over the good snapshot at the next
    // save. Play from the snapshot instead and put it back at the next save.
    remove_quietly(file_beside(".restore"));
    run_from_memory("cannot restore the snapshot " + snapshot_path_.filename().string() + ": " + reason);
    return true;
  }
  const OpenResult result = open_file(&reason);
  if (result == OpenResult::Unavailable) {
    run_from_memory(reason);  // the copy is in place and is kept
    return true;
  }
  if (result != OpenResult::Ok) {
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
  if (open_file(&reason) != OpenResult::Ok) {
    log_error("preference store: cannot create {} ({}); this run's preferences are kept in memory only, and "
              "saving is tried again at the next save",
              path_.string(), reason);
    retry_open_ = true;
  }
}

void SqlitePrefs::run_from_memory(const std::string& reason) {
  close_file();
  retry_open_ = true;
  std::error_code ec;
  std::string read_error;
  if (std::filesystem::exists(path_, ec) && load_read_only(path_, &read_error)) {
    log_error("preference store: cannot write {} ({}); it is left as it is and its {} value(s) are loaded, but "
              "progress will not be saved there: this run's changes are kept in memory, and saving is tried again "
              "at the next save",
              path_.string(), reason, values_.keys().size());
  } else if (std::filesystem::exists(snapshot_path_, ec) && load_read_only(snapshot_path_, &read_error)) {
    log_error("preference store: cannot use {} ({}); it is left as it is. Playing from the snapshot {} ({} value(s)); "
              "progress will not be saved until the store can be written again (tried at the next save)",
              path_.string(), reason, snapshot_path_.filename().string(), values_.keys().size());
  } else if (!std::filesystem::exists(path_, ec)) {
    log_error("preference store: cannot create {} ({}); this run's preferences are kept in memory only, and saving "
              "is tried again at the next save",
              path_.string(), reason);
  } else {
    log_error("preference store: cannot use {} ({}); it is left as it is. This run's preferences are kept in "
              "memory only, and saving is tried again at the next save",
              path_.string(), reason);
  }
}

bool SqlitePrefs::load_read_only(const std::filesystem::path& file, std::string* reason) {
  // A read-only connection still needs the journal's index file beside the store; where that
  // cannot be made, "immutable" reads the store file alone (without journal frames not yet
  // copied into it).
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite::Db db = sqlite::open_db(sqlite::file_uri(file, query),
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, reason);
    if (!db) continue;
    sqlite3_busy_timeout(db.get(), kOpenBusyMs);
    sqlite::Statement check = sqlite::prepare(db.get(), "PRAGMA quick_check", reason);
    if (!check) continue;
    if (sqlite3_step(check.get()) != SQLITE_ROW) {
      *reason = sqlite3_errmsg(db.get());
      continue;
    }
    if (column_text(check.get(), 0) != "ok") {
      *reason = "quick_check: " + first_problem(column_text(check.get(), 0));
      if (read_error_in(column_text(check.get(), 0)) != SQLITE_OK) continue;  // the disk's fault: try the next way
      return false;
    }
    check.reset();
    MemoryPrefs values;
    if (!read_values(db.get(), file, values, reason)) continue;
    values_ = std::move(values);
    pending_.clear();
    clear_pending_ = false;
    return true;
  }
  return false;
}

bool SqlitePrefs::reopen(std::string* reason) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec) && std::filesystem::exists(snapshot_path_, ec)) {
    // The restore that could not be made at start.
    if (!sqlite::durable_copy(snapshot_path_, file_beside(".restore"), path_, reason)) {
      remove_quietly(file_beside(".restore"));
      return false;
    }
  }
  // The file's values are the base; this run's writes go on top of them, as they would have.
  const MemoryPrefs session = values_;
  const std::set<std::string, std::less<>> written = pending_;
  const bool cleared = clear_pending_;
  const OpenResult result = open_file(reason);
  if (result != OpenResult::Ok) {
    if (result == OpenResult::Unsound) *reason = "it is not a sound store now: " + *reason;
    values_ = session;
    pending_ = written;
    clear_pending_ = cleared;
    return false;
  }
  if (cleared) values_.delete_all();
  for (const std::string& key : written) {
    if (const MemoryPrefs::Value* value = session.find(key)) put(values_, key, *value);
    else values_.delete_key(key);
  }
  pending_ = written;
  clear_pending_ = cleared;
  retry_open_ = false;
  log_info("preference store: {} can be written again; this run's changes are saved there", path_.string());
  return true;
}

SqlitePrefs::OpenResult SqlitePrefs::open_file(std::string* reason) {
  close_file();
  std::error_code ec;
  const bool existed = std::filesystem::exists(path_, ec);
  int code = SQLITE_OK;
  int system_errno = 0;
  sqlite::Db db = sqlite::open_db(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, reason,
                                  &code, &system_errno);
  auto fail = [&](sqlite3* failed) {
    if (failed) {
      code = sqlite3_extended_errcode(failed);
      system_errno = sqlite3_system_errno(failed);
      *reason = sqlite3_errmsg(failed);
    }
    close_file();
    db.reset();
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return OpenResult::Busy;
    if (is_damage(code)) return OpenResult::Unsound;
    // Nothing is wrong with the file; what this attempt made holds nothing and goes again.
    if (!existed)
      for (const char* suffix : {"", "-wal", "-shm"}) remove_quietly(file_beside(suffix));
    *reason = plain_reason(path_, code, system_errno, *reason);
    return OpenResult::Unavailable;
  };
  if (!db) return fail(nullptr);
  sqlite3* raw = db.get();
  sqlite3_busy_timeout(raw, kOpenBusyMs);
  // SQLite falls back to reading only when the file is write-protected; the store must write.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    code = SQLITE_READONLY;
    *reason = "the file is read-only";
    return fail(nullptr);
  }
  // The journal file is kept between runs and, with a small checkpoint interval, reused in
  // place: a save then appends nothing, and its fsync has no file growth to record.
  int persist = 1;
  sqlite3_file_control(raw, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);

  // journal_mode is the first statement that reads the file: garbage fails here.
  {
    sqlite::Statement mode = sqlite::prepare(raw, "PRAGMA journal_mode=WAL", reason);
    if (!mode) return fail(raw);
    if (sqlite3_step(mode.get()) != SQLITE_ROW) return fail(raw);
    if (column_text(mode.get(), 0) != "wal") {
      code = SQLITE_CANTOPEN;
      *reason = "cannot switch to WAL mode";
      return fail(nullptr);
    }
  }
  {
    sqlite::Statement check = sqlite::prepare(raw, "PRAGMA quick_check", reason);
    if (!check) return fail(raw);
    if (sqlite3_step(check.get()) != SQLITE_ROW) return fail(raw);
    if (column_text(check.get(), 0) != "ok") {
      *reason = "quick_check: " + first_problem(column_text(check.get(), 0));
      if (const int read_error = read_error_in(column_text(check.get(), 0)); read_error != SQLITE_OK) {
        code = read_error;
        system_errno = sqlite3_system_errno(raw);
        return fail(nullptr);
      }
      return OpenResult::Unsound;
    }
  }
  if (!sqlite::exec(raw, kSchema, reason) || !sqlite::exec(raw, kJournalSettings, reason)) return fail(raw);

  {
    MemoryPrefs values;
    if (!read_values(raw, path_, values, reason)) return fail(raw);
    values_ = std::move(values);
    pending_.clear();
    clear_pending_ = false;
  }
  begin_ = sqlite::prepare(raw, "BEGIN IMMEDIATE", reason);
  commit_ = sqlite::prepare(raw, "COMMIT", reason);
  rollback_ = sqlite::prepare(raw, "ROLLBACK", reason);
  upsert_ = sqlite::prepare(raw, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", reason);
  erase_ = sqlite::prepare(raw, "DELETE FROM prefs WHERE key = ?1", reason);
  erase_all_ = sqlite::prepare(raw, "DELETE FROM prefs", reason);
  if (!begin_ || !commit_ || !rollback_ || !upsert_ || !erase_ || !erase_all_) return fail(raw);
  sqlite3_busy_timeout(raw, kWriteBusyMs);
  db_ = std::move(db);
  return OpenResult::Ok;
}

bool SqlitePrefs::read_values(sqlite3* db, const std::filesystem::path& file, MemoryPrefs& into,
                              std::string* reason) {
  sqlite::Statement select = sqlite::prepare(db, "SELECT key, value FROM prefs", reason);
  if (!select) return false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::string_view key = column_text(select.get(), 0);
    sqlite3_stmt* row = select.get();
    switch (sqlite3_column_type(row, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          log_warning("preference store: {}: the int under \"{}\" ({}) is out of range; ignored", file.string(), key, v);
        } else {
          into.set_int(key, static_cast<int32_t>(v));
        }
        break;
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(row, 1);
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
          log_warning("preference store: {}: the float under \"{}\" ({}) is out of range; ignored", file.string(), key, v);
        } else {
          into.set_float(key, static_cast<float>(v));
        }
        break;
      }
      case SQLITE_TEXT: into.set_text(key, column_text(row, 1)); break;
      case SQLITE_NULL: into.set_float(key, std::numeric_limits<float>::quiet_NaN()); break;
      default:
        log_warning("preference store: {}: the value under \"{}\" is a blob, not an int, float or text; ignored",
                    file.string(), key);
    }
  }
  if (rc != SQLITE_DONE) {
    *reason = sqlite3_errmsg(db);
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
    std::string reason;
    if (!retry_open_) {
      log_error("preference store: nothing could be saved, there is no store file (see the error at start-up)");
      return false;
    }
    if (!reopen(&reason)) {
      log_error("preference store: nothing could be saved to {} ({}); this run's changes are kept in memory, and "
                "saving is tried again at the next save",
                path_.string(), reason);
      return false;
    }
  }
  if (has_pending_writes()) {
    if (!write_pending(true)) return false;
  } else if (unsynced_) {
    // Earlier frame commits sit in the journal, written but perhaps not on disk yet. It is
    // synced through SQLite's own file layer, as its commits are: that layer knows how this
    // platform makes a write last, and sees every sync the store asks for.
    sqlite3_file* journal = nullptr;
    int rc = sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal);
    if (rc == SQLITE_OK && journal && journal->pMethods) {
      rc = journal->pMethods->xSync(journal, SQLITE_SYNC_FULL);
      if (rc != SQLITE_OK) {
        log_error("preference store: fsync of {} failed: {}", file_beside("-wal").string(), sqlite3_errstr(rc));
        return false;
      }
    } else {
      std::string error;
      if (!sqlite::sync_path(file_beside("-wal"), &error)) {
        log_error("preference store: {}", error);
        return false;
      }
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
