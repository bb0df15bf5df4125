#pragma once
// Faults of the file system, provoked for real on the store's own files: a disk that is full
// or cannot be read, a call that fails once or from some moment on, a power cut that loses
// what was not synced (all through SQLite's file layer), and permission checks that hold even
// for a test run as root.

#include <sqlite3.h>

#include <random>

namespace testing_support {

/// A disk that fails, seen through SQLite's file layer (so it holds for the store and its
/// snapshot thread alike): installed as SQLite's default layer while alive, the one before
/// put back on destruction. One at a time. Files the store writes outside SQLite (a snapshot
/// copied back in at recovery) are outside its reach.
class FaultyDisk {
 public:
  enum class Fault {
    None,
    /// Every write, growth of a file and growth of a journal index fails as on a full disk
    /// (errno ENOSPC); reads work.
    Full,
    /// Every read fails as on a bad disk (errno EIO); writes work.
    Unreadable,
  };
  /// The calls of the file layer that are counted and can be made to fail. A truncation
  /// counts as a write.
  enum class Call { Open, Read, Write, Sync };
  static constexpr int kCalls = 4;
  /// What is left of writes that were not synced when the power went.
  enum class Loss {
    /// None of them: each file holds what it held at its last sync.
    Dropped,
    /// A random part: each 512-byte sector written since the last sync holds its new or its
    /// old bytes, and the file has its new or its old length.
    Torn,
  };

  explicit FaultyDisk(Fault fault = Fault::None);
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  /// The disk mends (None) or fails again.
  void set_fault(Fault fault);

  /// Starts counting calls afresh and fails the `n`-th call of `call` (from 1) and the
  /// `repeat - 1` calls of that kind after it. Failed writes report a full disk when
  /// `full_disk`, else an I/O error (errno EIO), as failed reads, syncs and opens do.
  void fail_call(Call call, int n, int repeat = 1, bool full_disk = false);
  /// Fails nothing more; counting goes on.
  void clear_failures();
  /// Calls of `call` since the last `fail_call` (or since the disk was made).
  int calls(Call call) const;
  /// Calls failed on purpose since the last `fail_call`.
  int failed_calls() const;

  /// From now on keeps, for every file SQLite changes, what it held at its last sync, and
  /// cuts the power at the `n`-th call of any kind from now on (0: never): that call and
  /// every one after it fail, as on a machine that has stopped.
  void cut_power_at(int n);
  /// True once the power has gone.
  bool power_is_off() const;
  /// The machine starts again with the unsynced writes lost as `loss` says (`random` picks
  /// the torn parts). Call once every connection is closed. Renames and deletions stand as
  /// they were made.
  void restore_power(Loss loss, std::mt19937& random);
};

/// While alive, the calling thread checks file permissions as any user would: root's
/// override of them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) is set aside.
/// Threads started meanwhile inherit that.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  bool dropped_ = false;
  unsigned effective_[2] = {0, 0};
};

}  // namespace testing_support
