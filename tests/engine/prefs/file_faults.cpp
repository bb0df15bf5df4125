#include "tests/engine/prefs/file_faults.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace testing_support {

namespace {

using Fault = FaultyDisk::Fault;
std::atomic<Fault> g_fault{Fault::None};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_shim{};

// A file of the shim: our methods, then the real layer's file right behind it.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real(); }

bool full() { return g_fault == Fault::Full; }
int disk_full() {
  errno = ENOSPC;
  return SQLITE_FULL;
}

int shim_close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int shim_read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  if (g_fault == Fault::Unreadable) {
    errno = EIO;
    return SQLITE_IOERR_READ;
  }
  return real(f)->pMethods->xRead(real(f), out, n, at);
}
int shim_write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  if (full()) return disk_full();
  return real(f)->pMethods->xWrite(real(f), in, n, at);
}
int shim_truncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_int64 now = 0;
  if (full() && real(f)->pMethods->xFileSize(real(f), &now) == SQLITE_OK && size > now) return disk_full();
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shim_sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int shim_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shim_lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shim_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shim_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shim_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shim_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shim_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The journal index lives in a file of its own that SQLite grows as it maps it: growing it
// needs space too (the real layer reports that as a failed index size, errno ENOSPC).
int shim_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  if (full() && extend) {
    errno = ENOSPC;
    return SQLITE_IOERR_SHMSIZE;
  }
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shim_shm_lock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shim_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shim_shm_unmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }

// No memory-mapped reads (version 2 of the methods): every read goes through xRead.
const sqlite3_io_methods kMethods = {
    2,           shim_close,         shim_read,      shim_write,        shim_truncate,        shim_sync,
    shim_file_size, shim_lock,       shim_unlock,    shim_check_reserved, shim_file_control, shim_sector_size,
    shim_device, shim_shm_map,       shim_shm_lock,  shim_shm_barrier,  shim_shm_unmap,       nullptr,
    nullptr};

int shim_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->base.pMethods = nullptr;
  const int rc = g_real->xOpen(g_real, name, shim->real(), flags, out_flags);
  if (shim->real()->pMethods) shim->base.pMethods = &kMethods;
  return rc;
}

}  // namespace

FaultyDisk::FaultyDisk(Fault fault) {
  g_real = sqlite3_vfs_find(nullptr);
  g_shim = *g_real;
  g_shim.iVersion = g_real->iVersion;
  g_shim.zName = "morwick-faulty-disk";
  g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
  g_shim.pNext = nullptr;
  g_shim.xOpen = shim_open;
  g_fault = fault;
  sqlite3_vfs_register(&g_shim, 1);
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&g_shim);
  sqlite3_vfs_register(g_real, 1);
  g_fault = Fault::None;
}

void FaultyDisk::set_fault(Fault fault) { g_fault = fault; }

namespace {
constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
}

// The raw system calls act on the calling thread only, which is what a test wants.
WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  if (!(data[0].effective & kOverrides)) return;
  data[0].effective &= ~kOverrides;
  dropped_ = syscall(SYS_capset, &header, data) == 0;
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  if (!dropped_) return;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  syscall(SYS_capset, &header, data);
}

}  // namespace testing_support
