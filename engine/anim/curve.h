#pragma once
/// A curve of one value over time: keys of (time, value) in time order, read between keys by
/// linear blending and held flat before the first key and after the last. Particle sizes over
/// their lives and similar shapes are authored this way:
///
///   "curve": { "keys": [ { "time": 0, "value": 0.2 }, { "time": 0.3, "value": 1 }, { "time": 1, "value": 0 } ] }

#include <string_view>
#include <vector>

#include "engine/data/schema.h"

namespace engine {

struct CurveKey {
  static constexpr std::string_view kTypeName = "CurveKey";
  float time = 0;
  float value = 0;
  static void describe(SchemaBuilder<CurveKey>& s) { s.field("time", &CurveKey::time).field("value", &CurveKey::value); }
};

struct Curve {
  static constexpr std::string_view kTypeName = "Curve";
  /// In time order; keys out of order are read as if sorted.
  std::vector<CurveKey> keys;

  /// The value at `time`; 0 for a curve without keys.
  float evaluate(float time) const;

  static void describe(SchemaBuilder<Curve>& s) { s.field("keys", &Curve::keys); }
};

}  // namespace engine
