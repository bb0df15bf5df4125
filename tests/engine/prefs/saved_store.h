#pragma once
// The store most recovery tests start from: a save made the snapshot, and a later frame
// commit moved on past it.

#include <filesystem>
#include <vector>

namespace testing_support {

/// Writes, in `dir`, `extra_keys` ints ("NmN1" + i = i), "PlayerName" "Ada" and "level" 3,
/// saves and waits for the snapshot, then commits "level" 4 (which the snapshot does not
/// see) and closes the store. False when the save failed.
bool write_saved_store(const std::filesystem::path& dir, int extra_keys = 0);

/// As `write_saved_store`, then "journal" 1 committed to the journal only: the files copied
/// into `into` while the store is still open, so the next start-up has a journal to replay.
bool write_saved_store_with_journal(const std::filesystem::path& into, int extra_keys = 0);

/// The store files moved aside in `dir` as damaged (their journals, moved with them, left out).
std::vector<std::filesystem::path> moved_aside(const std::filesystem::path& dir);

}  // namespace testing_support
