/*
 * Keeps a short list of captions, oldest first, and works out where an arrow to an unseen sound
 * should point. A starting sound brings its own caption or its clip's entry in the table; show
 * adds it, and advance ages it in real time until it expires. While disabled, the service takes in
 * no captions.
 */
#include "engine/audio/caption_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

CaptionService* caption_service() { return World::has_current() ? World::current().find_system<CaptionService>() : nullptr; }

void CaptionService::set_enabled(bool on) {
  enabled_ = on;
  // Captions on screen go at once and do not come back when the service is enabled again.
  if (!on) shown_.clear();
}

void CaptionService::set_clip_caption(std::string clip, std::string text) { clips_[std::move(clip)] = std::move(text); }

std::string_view CaptionService::clip_caption(std::string_view clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? std::string_view{} : std::string_view(it->second);
}

void CaptionService::sound_started(std::string_view caption, std::string_view clip, Vec3 source, bool located) {
  if (!enabled_) return;
  show(caption.empty() ? clip_caption(clip) : caption, source, located);
}

void CaptionService::show(std::string_view text, Vec3 source, bool located) {
  if (!enabled_ || text.empty()) return;
  // Matched by text alone, so two sources with the same words share one caption, which takes the
  // newer one's position.
  auto same = std::find_if(shown_.begin(), shown_.end(), [&](const Caption& c) { return c.text == text; });
  if (same != shown_.end()) shown_.erase(same);  // renewed, and moved to the newest place
  shown_.push_back(Caption{std::string(text), source, located, 0});
  if (shown_.size() > kMaxShown) shown_.erase(shown_.begin(), shown_.end() - kMaxShown);
}

// Full until kFadeSeconds remain, then falling evenly: with half of that time left the opacity is
// 0.5.
float CaptionService::opacity(const Caption& c) { return std::clamp((kLifetime - c.age) / kFadeSeconds, 0.0f, 1.0f); }

void CaptionService::advance(float seconds) {
  for (Caption& c : shown_) c.age += std::max(seconds, 0.0f);
  std::erase_if(shown_, [](const Caption& c) { return c.age >= kLifetime; });
}

void CaptionService::update(World& world, float) { advance(static_cast<float>(world.clock().unscaled_delta)); }

std::optional<float> caption_arrow_angle(const Transform& camera, Vec3 source, float half_fov_degrees) {
  const Vec3 to = source - camera.position();
  // Also keeps normalize from dividing by a length of about zero.
  if (glm::length(to) < 1e-4f) return std::nullopt;  // at the listener: everywhere at once
  const Vec3 d = glm::normalize(to);
  const float ahead = glm::dot(d, camera.forward());
  // Both sides are cosines, which shrink as the angle grows: with a half angle of 30 degrees,
  // anything whose cosine is 0.866 or more is in view and needs no arrow.
  if (ahead >= std::cos(glm::radians(half_fov_degrees))) return std::nullopt;
  // Across the screen: right and up in the camera's own axes.
  const float right = glm::dot(d, camera.right()), up = glm::dot(d, camera.up());
  if (std::abs(right) < 1e-4f && std::abs(up) < 1e-4f) return 180.0f;  // straight behind
  if (ahead < 0 && std::abs(right) < 0.05f) return 180.0f;               // behind: turn round
  // Degrees clockwise from the top of the screen: straight up is 0, right is 90. For a source
  // behind, height is dropped, so the arrow points squarely left or right.
  float angle = glm::degrees(std::atan2(right, ahead < 0 ? 0.0f : up));
  if (ahead < 0) angle = right >= 0 ? std::max(angle, 90.0f) : std::min(angle, -90.0f);
  // Brings negative angles into 0 to 360, so left, at -90, becomes 270.
  return std::fmod(angle + 360.0f, 360.0f);
}

}  // namespace engine
