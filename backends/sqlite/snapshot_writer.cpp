/*
 * Copies a database to its snapshot on a worker thread that the first request starts. request()
 * raises wanted_; the thread trades it for busy_, copies with mutex_ released, and keeps a
 * failure's message in errors_ until take_errors() collects it. One condition variable wakes both
 * the thread and wait_idle(), so each side rechecks the flags.
 */
#include "backends/sqlite/snapshot_writer.h"

#include "backends/sqlite/file_sync.h"
#include "backends/sqlite/sqlite_db.h"

#include <utility>

namespace engine::sqlite {

SnapshotWriter::SnapshotWriter(std::filesystem::path database, std::filesystem::path snapshot)
    : database_(std::move(database)), snapshot_(std::move(snapshot)) {}

SnapshotWriter::~SnapshotWriter() {
  {
    // Set under the mutex, so the thread cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::filesystem::path SnapshotWriter::temporary_for(const std::filesystem::path& snapshot) {
  return snapshot.string() + ".tmp";
}

void SnapshotWriter::request() {
  {
    std::lock_guard lock(mutex_);
    wanted_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void SnapshotWriter::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !wanted_ && !busy_; });
}

std::vector<std::string> SnapshotWriter::take_errors() {
  std::lock_guard lock(mutex_);
  return std::exchange(errors_, {});
}

void SnapshotWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return wanted_ || stopping_; });
    // A copy asked for before the stop still runs: the store's last save deserves its snapshot.
    if (!wanted_) return;
    // Cleared before the copy, not after: a request made meanwhile raises it again, so three
    // requests during one copy lead to one more pass. busy_ goes up under the same lock, leaving
    // no gap in which wait_idle() could return early.
    wanted_ = false;
    busy_ = true;
    lock.unlock();
    std::string error;
    const bool ok = copy_once(&error);
    lock.lock();
    busy_ = false;
    if (!ok) errors_.push_back("could not refresh the snapshot " + snapshot_.string() + ": " + error);
    changed_.notify_all();
  }
}

bool SnapshotWriter::copy_once(std::string* error) const {
  const std::filesystem::path temporary = temporary_for(snapshot_);
  std::error_code ec;
  std::filesystem::remove(temporary, ec);  // VACUUM INTO refuses to overwrite
  {
    // This scope ends the statement and then the connection before the finished copy is synced and
    // renamed.
    Db db = open_db(database_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, error);
    if (!db) return false;
    sqlite3_busy_timeout(db.get(), 1000);
    const std::string target = temporary.string();
    Statement vacuum = prepare(db.get(), "VACUUM INTO ?1", error);
    if (!vacuum) return false;
    sqlite3_bind_text(vacuum.get(), 1, target.data(), static_cast<int>(target.size()), SQLITE_STATIC);
    // Qualified because the member run() hides the free function.
    if (!sqlite::run(db.get(), vacuum.get(), error)) return false;
  }
  return sync_path(temporary, error) && durable_rename(temporary, snapshot_, error);
}

}  // namespace engine::sqlite
