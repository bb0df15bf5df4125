/*
 * Makes file changes last by ordering the steps: contents are fsynced first, then the name
 * changes, then the folder holding that name is fsynced. A later step runs only if the one before
 * it succeeded.
 */
#include "backends/sqlite/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::sqlite {

bool sync_path(const std::filesystem::path& path, std::string* error) {
  // Read-only, because a folder cannot be opened for writing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path.string() + " to sync it: " + std::strerror(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  // The reason is taken before close(), which may change errno.
  if (!ok) *error = "fsync of " + path.string() + " failed: " + std::strerror(errno);
  ::close(fd);
  return ok;
}

bool durable_rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    *error = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  // A bare name such as "a.db" has no parent path, so the current folder is synced instead.
  const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : ".";
  // A failure here comes after the rename: `to` already names the new file.
  return sync_path(folder, error);
}

bool durable_copy(const std::filesystem::path& from, const std::filesystem::path& temporary,
                  const std::filesystem::path& to, std::string* error) {
  std::error_code ec;
  std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + from.string() + " to " + temporary.string() + ": " + ec.message();
    return false;
  }
  return sync_path(temporary, error) && durable_rename(temporary, to, error);
}

}  // namespace engine::sqlite
