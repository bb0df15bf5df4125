#pragma once
/// Refreshes the store's snapshot file on a background thread: `VACUUM INTO` a temporary
/// name from a read-only connection of its own, fsync, then rename over the snapshot. A save
/// thereby returns after its own commit is on disk, without waiting for the copy. Requests
/// made while a copy runs are folded into one more copy. The thread never logs (the engine's
/// log belongs to the main thread): its errors wait in `take_errors()`.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::sqlite {

class SnapshotWriter {
 public:
  /// Copies `database` to `snapshot` (through `snapshot` + ".tmp") when asked.
  SnapshotWriter(std::filesystem::path database, std::filesystem::path snapshot);
  /// Finishes a copy that was asked for, then stops the thread.
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  /// Asks for a fresh copy of everything committed so far. Starts the thread on first use.
  void request();
  /// Blocks until no copy is asked for or running.
  void wait_idle();
  /// Error messages of copies that failed since the last call, oldest first.
  std::vector<std::string> take_errors();

  /// The temporary name a copy is written under before it replaces the snapshot.
  static std::filesystem::path temporary_for(const std::filesystem::path& snapshot);

 private:
  void run();
  bool copy_once(std::string* error) const;

  const std::filesystem::path database_;
  const std::filesystem::path snapshot_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<std::string> errors_;
  std::thread thread_;
};

}  // namespace engine::sqlite
