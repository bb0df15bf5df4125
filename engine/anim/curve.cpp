/*
 * Reads a curve at one time by finding the two keys around it and blending them, sorting a private
 * copy first if the keys are out of order.
 */
#include "engine/anim/curve.h"

#include <algorithm>

namespace engine {

float Curve::evaluate(float time) const {
  if (keys.empty()) return 0;
  // Scene files are hand-written: tolerate keys out of order rather than read garbage.
  const bool sorted = std::is_sorted(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  std::vector<CurveKey> copy;
  const std::vector<CurveKey>* k = &keys;
  if (!sorted) {
    copy = keys;
    // Stable, so keys sharing a time keep their written order and a sudden jump keeps its
    // direction.
    std::stable_sort(copy.begin(), copy.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    k = &copy;
  }
  if (time <= k->front().time) return k->front().value;
  if (time >= k->back().time) return k->back().value;
  // The end checks above leave a key on both sides of time. With keys (0, 0.2) and (0.3, 1), time
  // 0.15 is halfway and gives 0.6.
  const auto it = std::upper_bound(k->begin(), k->end(), time, [](float t, const CurveKey& key) { return t < key.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float span = b.time - a.time;
  return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

}  // namespace engine
