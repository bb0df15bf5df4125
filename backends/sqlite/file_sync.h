#pragma once
/// File steps that survive a power cut: fsync a file or folder, rename and sync the folder,
/// copy through a temporary name. POSIX only, like every platform the store runs on.

#include <filesystem>
#include <string>

namespace engine::sqlite {

/// fsyncs the file or folder at `path`. False with the reason in `*error`.
bool sync_path(const std::filesystem::path& path, std::string* error);
/// Renames `from` to `to` (replacing it) and fsyncs the folder of `to`, so the new name is on
/// disk when it returns.
bool durable_rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);
/// Copies `from` to `temporary`, fsyncs it, then renames it durably to `to`: `to` is either
/// its old self or a complete copy, never half written.
bool durable_copy(const std::filesystem::path& from, const std::filesystem::path& temporary,
                  const std::filesystem::path& to, std::string* error);

}  // namespace engine::sqlite
