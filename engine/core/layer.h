#pragma once
/// Layer masks: one bit per layer. Scene files write them as a list of layer names, a number,
/// or "default" (every layer except "Ignore Raycast").

#include <cstdint>

namespace engine {

struct LayerMask {
  uint32_t bits = 0xffffffffu;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask of(int layer) { return {1u << layer}; }
  static LayerMask everything() { return {0xffffffffu}; }
  static LayerMask nothing() { return {0}; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace engine
