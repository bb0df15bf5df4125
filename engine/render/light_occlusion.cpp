#include "engine/render/light_occlusion.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

/// Metres between the points sampled over a surface: less than a doorway, so light through an
/// opening always finds some of them.
constexpr float kSampleStep = 0.5f;
/// At most this many points along an axis (a surface is cut into ~3 m pieces anyway).
constexpr int kMaxSamples = 9;
/// A side thinner than this is sampled at its middle alone.
constexpr float kThin = 0.3f;
/// The segment from the light stops this short of the point, so the surface the point lies on
/// does not hide it.
constexpr float kSurfaceGap = 0.01f;
/// A wall is at least this wide on two of its axes.
constexpr float kWallSize = 0.8f;

bool contains(const WorldBox& b, Vec3 p, float margin) {
  const Vec3 d = glm::abs(p - b.centre);
  return d.x <= b.half.x + margin && d.y <= b.half.y + margin && d.z <= b.half.z + margin;
}

bool same(const WorldBox& a, const WorldBox& b) { return a.centre == b.centre && a.half == b.half; }

/// True when the segment from `from` along `d` for t in [0, 1] passes through `b`.
bool segment_hits(Vec3 from, Vec3 d, const WorldBox& b) {
  float t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    const float lo = b.centre[a] - b.half[a] - from[a], hi = b.centre[a] + b.half[a] - from[a];
    if (std::abs(d[a]) < 1e-9f) {
      if (lo > 0 || hi < 0) return false;
      continue;
    }
    float ta = lo / d[a], tb = hi / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

uint64_t mix(uint64_t h, float v) {
  h ^= std::bit_cast<uint32_t>(v == 0 ? 0.0f : v);  // -0 and 0 are one place
  return h * 0x100000001b3ull;
}
uint64_t mix(uint64_t h, Vec3 v) { return mix(mix(mix(h, v.x), v.y), v.z); }
uint64_t key_of(const WorldBox& b, uint64_t h = 0xcbf29ce484222325ull) { return mix(mix(h, b.centre), b.half); }

}  // namespace

bool light_blocked(const LightItem& light, const WorldBox& target, const WorldBox* self, const std::vector<WorldBox>& walls) {
  if (light.type != LightType::Point) return false;
  // Only the walls within the box spanning the light and the target can stand between them.
  const Vec3 lo = glm::min(light.position, target.centre - target.half),
             hi = glm::max(light.position, target.centre + target.half);
  const WorldBox span{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  std::vector<const WorldBox*> between;
  for (const WorldBox& w : walls) {
    if (self && same(w, *self)) continue;
    if (glm::any(glm::greaterThan(glm::abs(w.centre - span.centre), w.half + span.half))) continue;
    if (contains(w, light.position, 0.01f)) continue;
    between.push_back(&w);
  }
  if (between.empty()) return false;
  int count[3];
  for (int a = 0; a < 3; ++a)
    count[a] = 2 * target.half[a] < kThin ? 1
                                          : std::clamp(static_cast<int>(std::ceil(2 * target.half[a] / kSampleStep)) + 1, 2,
                                                       kMaxSamples);
  const auto at = [&](int a, int i) {
    if (count[a] == 1) return target.centre[a];
    return target.centre[a] - target.half[a] + 2 * target.half[a] * static_cast<float>(i) / static_cast<float>(count[a] - 1);
  };
  for (int x = 0; x < count[0]; ++x)
    for (int y = 0; y < count[1]; ++y)
      for (int z = 0; z < count[2]; ++z) {
        const Vec3 point{at(0, x), at(1, y), at(2, z)};
        Vec3 d = point - light.position;
        const float length = glm::length(d);
        if (length >= light.range) continue;  // out of reach anyway
        if (length > kSurfaceGap) d *= (length - kSurfaceGap) / length;
        // A wall the point lies in is part of the same piece of furniture or building (a door's
        // panel on the door, a frame's edge in a wall): it does not hide the point.
        const bool hidden = std::any_of(between.begin(), between.end(), [&](const WorldBox* w) {
          return !contains(*w, point, kSurfaceGap * 2) && segment_hits(light.position, d, *w);
        });
        if (!hidden) return false;
      }
  return true;
}

void LightOcclusion::begin_frame(const RenderFrame& frame) {
  // A box or a light counts as still when it stood at the same place in the last frame; in
  // the first frame everything does, so a level's walls are settled before it is first seen.
  boxes_now_.clear();
  std::vector<WorldBox> walls;
  for (const DrawItem& d : frame.draws) {
    if (d.mesh != MeshShape::Box || d.material.color.a < 0.999f) continue;
    const WorldBox b = world_box(d);
    const int wide = (b.half.x * 2 >= kWallSize) + (b.half.y * 2 >= kWallSize) + (b.half.z * 2 >= kWallSize);
    if (wide < 2) continue;
    const uint64_t k = key_of(b);
    boxes_now_.insert(k);
    if (first_ || boxes_seen_.contains(k)) walls.push_back(b);
  }
  std::swap(boxes_seen_, boxes_now_);
  uint64_t walls_key = 0x9e3779b97f4a7c15ull ^ walls.size();
  for (const WorldBox& w : walls) walls_key ^= key_of(w) * 0xff51afd7ed558ccdull;  // any order
  if (walls_key != walls_key_) answers_.clear();
  walls_key_ = walls_key;
  walls_ = std::move(walls);

  lights_now_.clear();
  light_keys_.clear();
  light_still_.clear();
  lights_ = frame.lights;
  for (const LightItem& l : frame.lights) {
    const uint64_t k = mix(mix(mix(0xcbf29ce484222325ull, l.position), l.range), static_cast<float>(l.type));
    lights_now_.insert(k);
    light_keys_.push_back(k);
    light_still_.push_back(first_ || lights_seen_.contains(k));
  }
  std::swap(lights_seen_, lights_now_);
  first_ = false;
}

void LightOcclusion::reset() {
  boxes_seen_.clear();
  lights_seen_.clear();
  first_ = true;
}

bool LightOcclusion::blocked(size_t light, const WorldBox& target, const WorldBox& self) {
  if (light >= light_keys_.size() || !light_still_[light]) return false;
  const uint64_t k = key_of(self, key_of(target, light_keys_[light]));
  if (const auto it = answers_.find(k); it != answers_.end()) return it->second;
  return answers_[k] = light_blocked(lights_[light], target, &self, walls_);
}

}  // namespace engine
