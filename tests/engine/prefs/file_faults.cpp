#include "tests/engine/prefs/file_faults.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

namespace {

using Fault = FaultyDisk::Fault;
using Call = FaultyDisk::Call;
std::atomic<Fault> g_fault{Fault::None};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_shim{};

using FileId = std::pair<dev_t, ino_t>;

// A file SQLite changed since its last sync: our own descriptor (it outlives SQLite's, and
// follows the file through renames) and what the file held at that sync.
struct Unsynced {
  int fd = -1;
  std::string durable;
  std::vector<bool> written;  // by 512-byte sector, since that sync
};
constexpr sqlite3_int64 kSector = 512;

// Counting, planned failures and the power; the store's snapshot thread calls in too.
struct State {
  std::mutex mutex;
  int calls[FaultyDisk::kCalls] = {};
  Call fail_call = Call::Open;
  int fail_from = 0;  // 0: nothing planned
  int fail_to = 0;
  bool fail_full = false;
  int failed = 0;
  bool tracking = false;
  int power_left = 0;  // calls until the power goes; 0: it stays on
  bool power_off = false;
  std::map<FileId, Unsynced> unsynced;
};
State g_state;

// A file of the shim: our methods, its identity, then the real layer's file right behind it.
struct ShimFile {
  sqlite3_file base;
  std::string* path;  // null for SQLite's nameless temporary files
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return shim(f)->real(); }

int error_code(Call call, bool full_disk) {
  if (full_disk) {
    errno = ENOSPC;
    return SQLITE_FULL;
  }
  errno = EIO;
  switch (call) {
    case Call::Open: return SQLITE_CANTOPEN;
    case Call::Read: return SQLITE_IOERR_READ;
    case Call::Write: return SQLITE_IOERR_WRITE;
    case Call::Sync: return SQLITE_IOERR_FSYNC;
  }
  return SQLITE_IOERR;
}

// Counts a call and says whether it must fail (SQLITE_OK when not).
int planned_failure(Call call) {
  std::lock_guard lock(g_state.mutex);
  State& s = g_state;
  const int n = ++s.calls[static_cast<int>(call)];
  if (!s.power_off && s.power_left > 0 && --s.power_left == 0) s.power_off = true;
  if (s.power_off) return error_code(call, false);
  if (s.fail_from > 0 && call == s.fail_call && n >= s.fail_from && n <= s.fail_to) {
    ++s.failed;
    return error_code(call, s.fail_full && call == Call::Write);
  }
  return SQLITE_OK;
}

bool read_all(int fd, std::string* out) {
  out->clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

bool write_all(int fd, const std::string& content) {
  for (size_t done = 0; done < content.size();) {
    const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
}

// Before SQLite changes a file for the first time since its last sync, keeps what it holds;
// notes the sectors of each write (`size` bytes at `at`; none for a truncation).
void before_change(sqlite3_file* f, sqlite3_int64 at, sqlite3_int64 size) {
  std::lock_guard lock(g_state.mutex);
  if (!g_state.tracking || !shim(f)->path) return;
  struct stat info {};
  if (::stat(shim(f)->path->c_str(), &info) != 0) return;
  const FileId id{info.st_dev, info.st_ino};
  auto it = g_state.unsynced.find(id);
  if (it == g_state.unsynced.end()) {
    Unsynced kept;
    kept.fd = ::open(shim(f)->path->c_str(), O_RDWR | O_CLOEXEC);
    if (kept.fd < 0) return;
    if (!read_all(kept.fd, &kept.durable)) {
      ::close(kept.fd);
      return;
    }
    it = g_state.unsynced.emplace(id, std::move(kept)).first;
  }
  std::vector<bool>& written = it->second.written;
  if (size <= 0) return;
  const auto last = static_cast<size_t>((at + size - 1) / kSector);
  if (written.size() <= last) written.resize(last + 1, false);
  for (auto sector = static_cast<size_t>(at / kSector); sector <= last; ++sector) written[sector] = true;
}

// A sync that returned: the file's content is on the disk.
void after_sync(sqlite3_file* f) {
  std::lock_guard lock(g_state.mutex);
  if (!shim(f)->path) return;
  struct stat info {};
  if (::stat(shim(f)->path->c_str(), &info) != 0) return;
  const auto it = g_state.unsynced.find(FileId{info.st_dev, info.st_ino});
  if (it == g_state.unsynced.end()) return;
  ::close(it->second.fd);
  g_state.unsynced.erase(it);
}

int shim_close(sqlite3_file* f) {
  delete shim(f)->path;
  shim(f)->path = nullptr;
  return real(f)->pMethods->xClose(real(f));
}
int shim_read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  if (const int rc = planned_failure(Call::Read)) return rc;
  if (g_fault == Fault::Unreadable) {
    errno = EIO;
    return SQLITE_IOERR_READ;
  }
  return real(f)->pMethods->xRead(real(f), out, n, at);
}
bool full() { return g_fault == Fault::Full; }
int disk_full() {
  errno = ENOSPC;
  return SQLITE_FULL;
}
int shim_write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  if (const int rc = planned_failure(Call::Write)) return rc;
  if (full()) return disk_full();
  before_change(f, at, n);
  return real(f)->pMethods->xWrite(real(f), in, n, at);
}
int shim_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = planned_failure(Call::Write)) return rc;
  sqlite3_int64 now = 0;
  if (full() && real(f)->pMethods->xFileSize(real(f), &now) == SQLITE_OK && size > now) return disk_full();
  before_change(f, 0, 0);
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shim_sync(sqlite3_file* f, int flags) {
  if (const int rc = planned_failure(Call::Sync)) return rc;
  const int rc = real(f)->pMethods->xSync(real(f), flags);
  if (rc == SQLITE_OK) after_sync(f);
  return rc;
}
int shim_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shim_lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shim_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shim_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shim_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shim_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shim_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The journal index lives in a file of its own that SQLite grows as it maps it: growing it
// needs space too (the real layer reports that as a failed index size, errno ENOSPC). It is
// scratch space, rebuilt by the first connection after a restart, so a power cut spares it.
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
  shim->path = nullptr;
  if (const int rc = planned_failure(Call::Open)) return rc;
  const int rc = g_real->xOpen(g_real, name, shim->real(), flags, out_flags);
  if (shim->real()->pMethods) {
    shim->base.pMethods = &kMethods;
    if (name) shim->path = new std::string(name);
  }
  return rc;
}

void forget_unsynced() {
  for (auto& [id, kept] : g_state.unsynced) ::close(kept.fd);
  g_state.unsynced.clear();
}

// Nothing counted, planned or kept; the power on.
void reset_state() {
  std::lock_guard lock(g_state.mutex);
  forget_unsynced();
  std::fill(std::begin(g_state.calls), std::end(g_state.calls), 0);
  g_state.fail_from = 0;
  g_state.failed = 0;
  g_state.tracking = false;
  g_state.power_left = 0;
  g_state.power_off = false;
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
  reset_state();
  sqlite3_vfs_register(&g_shim, 1);
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&g_shim);
  sqlite3_vfs_register(g_real, 1);
  g_fault = Fault::None;
  reset_state();
}

void FaultyDisk::set_fault(Fault fault) { g_fault = fault; }

void FaultyDisk::fail_call(Call call, int n, int repeat, bool full_disk) {
  std::lock_guard lock(g_state.mutex);
  std::fill(std::begin(g_state.calls), std::end(g_state.calls), 0);
  g_state.fail_call = call;
  g_state.fail_from = n;
  g_state.fail_to = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(n) + std::max(repeat, 1) - 1));
  g_state.fail_full = full_disk;
  g_state.failed = 0;
}

void FaultyDisk::clear_failures() {
  std::lock_guard lock(g_state.mutex);
  g_state.fail_from = 0;
}

int FaultyDisk::calls(Call call) const {
  std::lock_guard lock(g_state.mutex);
  return g_state.calls[static_cast<int>(call)];
}

int FaultyDisk::failed_calls() const {
  std::lock_guard lock(g_state.mutex);
  return g_state.failed;
}

void FaultyDisk::cut_power_at(int n) {
  std::lock_guard lock(g_state.mutex);
  forget_unsynced();
  g_state.tracking = true;
  g_state.power_left = n;
  g_state.power_off = false;
}

bool FaultyDisk::power_is_off() const {
  std::lock_guard lock(g_state.mutex);
  return g_state.power_off;
}

void FaultyDisk::restore_power(Loss loss, std::mt19937& random) {
  std::lock_guard lock(g_state.mutex);
  for (auto& [id, kept] : g_state.unsynced) {
    std::string content = kept.durable;
    std::string now;
    if (loss == Loss::Torn && read_all(kept.fd, &now)) {
      // A length change is one step of the file system: either size. A sector keeps its old
      // bytes unless it was written, then it holds either; bytes that never reached the disk
      // read as zeros.
      const std::string& old = kept.durable;
      content.assign(random() % 2 ? now.size() : old.size(), '\0');
      for (size_t at = 0; at < content.size(); at += kSector) {
        const size_t sector = at / kSector;
        const bool written = sector < kept.written.size() && kept.written[sector];
        const std::string& from = (written ? random() % 2 == 0 : at >= old.size()) ? now : old;
        if (at < from.size()) from.copy(content.data() + at, std::min<size_t>(kSector, content.size() - at), at);
      }
    }
    write_all(kept.fd, content);
  }
  forget_unsynced();
  g_state.tracking = false;
  g_state.power_left = 0;
  g_state.power_off = false;
}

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
