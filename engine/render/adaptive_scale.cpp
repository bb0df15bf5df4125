#include "engine/render/adaptive_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// At most this many windows between tries at a raise that keeps being taken back (about 20 s).
constexpr int kLongestWait = 64;
}

AdaptiveScale::AdaptiveScale(const Settings& settings) : settings_(settings) {
  settings_.highest = std::clamp(settings_.highest, 0.1f, 1.0f);
  settings_.lowest = std::clamp(settings_.lowest, 0.1f, settings_.highest);
  settings_.step = std::max(settings_.step, 0.01f);
  settings_.window = std::max(settings_.window, 4);
  scale_ = settings_.highest;
  window_.reserve(static_cast<size_t>(settings_.window));
}

void AdaptiveScale::reset() {
  scale_ = settings_.highest;
  window_.clear();
  hold_ = 0;
  raise_wait_ = 2;
  just_raised_ = false;
}

float AdaptiveScale::add_frame(float ms) {
  if (!std::isfinite(ms) || ms < 0 || ms > settings_.goal_ms * settings_.hitch) return scale_;
  window_.push_back(ms);
  if (static_cast<int>(window_.size()) >= settings_.window) {
    judge();
    window_.clear();
  }
  return scale_;
}

void AdaptiveScale::judge() {
  std::sort(window_.begin(), window_.end());
  const auto at = [this](float share) {
    return window_[std::min(window_.size() - 1, static_cast<size_t>(share * static_cast<float>(window_.size())))];
  };
  const bool raised_last = just_raised_;
  just_raised_ = false;
  const bool slow = at(0.75f) > settings_.goal_ms;
  // A raise that held for a whole window: the machine has room again, so the wait shortens.
  if (raised_last && !slow) raise_wait_ = std::max(raise_wait_ / 2, 2);
  if (slow) {
    if (scale_ > settings_.lowest + 1e-4f) {
      // Far over the goal (a heavy scene after a light one), as many steps at once as the
      // pixels to shed call for; at least one.
      const float wanted = scale_ * std::sqrt(settings_.goal_ms / at(0.75f));
      const float steps = std::max(1.0f, std::ceil((scale_ - wanted) / settings_.step - 1e-3f));
      scale_ = std::max(settings_.lowest, scale_ - steps * settings_.step);
      // A raise taken back at once: the step up did not fit, so wait longer before the next.
      if (raised_last) raise_wait_ = std::min(raise_wait_ * 2, kLongestWait);
      hold_ = raise_wait_;
    }
    return;
  }
  if (hold_ > 0) {
    --hold_;
    return;
  }
  if (scale_ >= settings_.highest - 1e-4f) return;
  const float next = std::min(settings_.highest, scale_ + settings_.step);
  const float grow = (next / scale_) * (next / scale_);
  if (at(0.95f) * grow <= settings_.goal_ms * settings_.headroom) {
    scale_ = next;
    just_raised_ = true;
  }
}

}  // namespace engine
