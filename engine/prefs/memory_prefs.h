#pragma once
/// A preference store held in memory only: for unit tests and tools. Commits are no-ops.

#include <map>
#include <variant>

#include "engine/prefs/prefs.h"

namespace engine {

class MemoryPrefs final : public Prefs {
 public:
  /// One stored value; its alternative is its type.
  using Value = std::variant<int32_t, float, std::string>;

  int32_t get_int(std::string_view key, int32_t fallback = 0) const override;
  float get_float(std::string_view key, float fallback = 0.0f) const override;
  std::string get_text(std::string_view key, std::string_view fallback = {}) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_text(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;
  bool save() override;
  void commit() override {}

  /// How many times `save()` was called (tests check that a flush was asked for).
  int save_count() const { return save_count_; }
  /// The value under `key` with its type, or nullptr when the key is missing (stores that
  /// keep this map as their in-memory view write it out from here).
  const Value* find(std::string_view key) const;

 private:
  std::map<std::string, Value, std::less<>> values_;
  int save_count_ = 0;
};

}  // namespace engine
