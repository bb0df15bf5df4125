#pragma once
/// The preference store: a flat map from exact, case-sensitive text keys to one value each
/// (a 32-bit int, a 32-bit float or a text). Every read names a default; a key that was never
/// written, or that holds a value of another type, reads as that default.
///
/// Writes are collected in memory and made durable in one batch by `commit()`, which the world
/// calls at the end of every frame; `save()` commits at once and returns only once the data is
/// on disk. Implementations: `MemoryPrefs` (tests) and the SQLite store in backends/sqlite.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Prefs {
 public:
  virtual ~Prefs() = default;

  /// Reads the int under `key`, or `fallback` when it is missing or not an int.
  virtual int32_t get_int(std::string_view key, int32_t fallback = 0) const = 0;
  /// Reads the float under `key`, or `fallback` when it is missing or not a float.
  virtual float get_float(std::string_view key, float fallback = 0.0f) const = 0;
  /// Reads the text under `key`, or `fallback` when it is missing or not a text.
  virtual std::string get_text(std::string_view key, std::string_view fallback = {}) const = 0;

  /// Stores an int under `key`, replacing whatever value (of any type) was there.
  virtual void set_int(std::string_view key, int32_t value) = 0;
  /// Stores a float under `key`, replacing whatever value (of any type) was there.
  virtual void set_float(std::string_view key, float value) = 0;
  /// Stores a text under `key`, replacing whatever value (of any type) was there.
  virtual void set_text(std::string_view key, std::string_view value) = 0;

  /// True when `key` holds a value of any type.
  virtual bool has_key(std::string_view key) const = 0;
  /// Removes `key`; nothing happens when it is missing.
  virtual void delete_key(std::string_view key) = 0;
  /// Removes every key.
  virtual void delete_all() = 0;
  /// Every key currently held, sorted (for tools and tests).
  virtual std::vector<std::string> keys() const = 0;

  /// Makes every write so far durable and returns once it is on disk. False when the store
  /// could not write (the failure is logged and the writes are kept for the next commit).
  virtual bool save() = 0;
  /// Commits the writes of this frame in one batch (end of every frame, window focus loss).
  /// A failure is logged and the writes are retried at the next commit.
  virtual void commit() = 0;
};

}  // namespace engine

namespace engine {

/// The store the game reads and writes: the one installed by the running world. Asserts when
/// none is installed ("Did you create a World or call install_prefs first?").
Prefs& prefs();
/// Installs `store` as the process's store (nullptr uninstalls). The world does this for you.
void install_prefs(Prefs* store);
/// True when a store is installed.
bool has_prefs();

}  // namespace engine
