#pragma once
// Faults of the file system, provoked for real on the store's own files: a disk that is full
// (through SQLite's file layer, so it holds for the store and its snapshot thread alike) and
// permission checks that hold even for a test run as root.

#include <sqlite3.h>

namespace testing_support {

/// While alive, every SQLite write, growth of a file and growth of a journal index fails as
/// on a full disk (errno ENOSPC). Reads still work. Installed as SQLite's default file layer;
/// the one before is put back on destruction. One at a time.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  /// Space comes back (true) or runs out again (false).
  void set_full(bool full);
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
