#pragma once
// What the reliability tests write and check: frame i sets typed values that all name i, so
// a store read back shows whether each commit landed whole, and which was the last.

#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"

namespace testing_support {

/// Keys rewritten in turn: frame i writes slot i % kFrameSlots.
constexpr int kFrameSlots = 37;

/// Frame `i` (from 1): slot(i) = i, "count" = i, "half" = i / 2 (float), "text" = "i".
void write_frame(engine::Prefs& store, int i);
/// The last frame the store holds (0 for none).
int last_frame(const engine::Prefs& store);
/// "" when every key shows the last frame that wrote it; else what does not.
std::string frame_mismatch(const engine::Prefs& store);

/// SQLite's full integrity check of `file` as it lies, with the journals beside it: "ok", or
/// its first complaint. It checks a copy, so the file itself is left untouched; a read-only
/// connection could not replay a journal a killed writer left (it reports "attempt to write a
/// readonly database" instead).
std::string integrity_of(const std::filesystem::path& file);

/// How many rounds a reliability test runs: `ci_rounds`, or MORWICK_ROUNDS when set (longer
/// runs by hand or from scripts/soak).
int reliability_rounds(int ci_rounds);

}  // namespace testing_support
