/*
 * Keeps client properties as text pairs; setting a key again replaces its value, and an absent key
 * reads as nullopt.
 */
#include "engine/platform/ad_client.h"

namespace engine {

AdProperties& AdProperties::set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
  return *this;
}

std::optional<std::string> AdProperties::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
