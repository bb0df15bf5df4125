#pragma once
// The store most recovery tests start from: a save made the snapshot, and a later frame
// commit moved on past it.

#include <filesystem>

namespace testing_support {

/// Writes, in `dir`, `extra_keys` ints ("NmN1" + i = i), "PlayerName" "Ada" and "level" 3,
/// saves and waits for the snapshot, then commits "level" 4 (which the snapshot does not
/// see) and closes the store. False when the save failed.
bool write_saved_store(const std::filesystem::path& dir, int extra_keys = 0);

}  // namespace testing_support
