/*
 * Keeps preferences in one sorted map whose variant alternative records each value's type. The
 * typed getters share one lookup helper and the setters replace the whole entry. Nothing here
 * reaches a disk, so a save only counts the call and reports success.
 */
#include "engine/prefs/memory_prefs.h"

namespace engine {

namespace {
// The stored type must match T exactly, with no conversion: after set_int("a", 3), get_float("a",
// 1.5f) gives 1.5, not 3.0.
template <class T, class Map>
T read(const Map& values, std::string_view key, T fallback) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}
}  // namespace

int32_t MemoryPrefs::get_int(std::string_view key, int32_t fallback) const {
  return read<int32_t>(values_, key, fallback);
}
float MemoryPrefs::get_float(std::string_view key, float fallback) const {
  return read<float>(values_, key, fallback);
}
std::string MemoryPrefs::get_text(std::string_view key, std::string_view fallback) const {
  return read<std::string>(values_, key, std::string(fallback));
}
void MemoryPrefs::set_int(std::string_view key, int32_t value) { values_.insert_or_assign(std::string(key), value); }
void MemoryPrefs::set_float(std::string_view key, float value) { values_.insert_or_assign(std::string(key), value); }
void MemoryPrefs::set_text(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}
bool MemoryPrefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }
void MemoryPrefs::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
void MemoryPrefs::delete_all() { values_.clear(); }
// The map iterates in key order, so the result is sorted without a further step.
std::vector<std::string> MemoryPrefs::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}
// The pointer aims into the map: inserting other keys leaves it good, erasing its own key does
// not.
const MemoryPrefs::Value* MemoryPrefs::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}
bool MemoryPrefs::save() {
  ++save_count_;
  return true;
}

}  // namespace engine
