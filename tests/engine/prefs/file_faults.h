#pragma once
// Faults of the file system, provoked for real on the store's own files: a disk that is full
// or cannot be read (through SQLite's file layer), and permission checks that hold even for a
// test run as root.

#include <sqlite3.h>

namespace testing_support {

/// A disk that fails, seen through SQLite's file layer (so it holds for the store and its
/// snapshot thread alike): installed as SQLite's default layer while alive, the one before
/// put back on destruction. One at a time.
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
  explicit FaultyDisk(Fault fault);
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  /// The disk mends (None) or fails again.
  void set_fault(Fault fault);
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
