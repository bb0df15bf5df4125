/*
 * Holds the overlays on screen in one list sorted by depth, bottom first, which serves both
 * drawing order and, walked backwards, pointer presses. Time enters through `advance`, which ages
 * overlays, reveals buttons and closes what has expired. Closing by button or expiry takes the
 * overlay out of the list before its callback runs, so callbacks may change the list freely.
 * Visible changes raise `revision_`, which tells drawing to rebuild.
 */
#include "engine/platform/overlay_layer.h"

#include <algorithm>
#include <iterator>

#include "engine/core/assert.h"
#include "engine/core/world.h"

namespace engine {

const char* overlay_kind_name(OverlayKind kind) {
  // The names follow the order of the enum; a value past the end gives "Overlay".
  static constexpr const char* names[] = {"FullScreenAd", "Banner", "NativeBanner", "VideoPanel", "Notice"};
  const auto i = static_cast<size_t>(kind);
  return i < std::size(names) ? names[i] : "Overlay";
}

int overlay_depth(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::Banner:
    case OverlayKind::NativeBanner:
      return 0;
    case OverlayKind::FullScreenAd:
    case OverlayKind::VideoPanel:
      return 1;
    case OverlayKind::Notice:
      return 2;
  }
  return 0;
}

// With a delay of 5 and an age of 3.5 this gives 1.5. It is also 0 without a button, so 0 alone
// doesn't mean one is shown.
float Overlay::button_wait() const { return has_button() ? std::max(0.0f, def.button_delay - age) : 0.0f; }

OverlayLayer::OverlayLayer(Vec2 screen_size) : screen_(screen_size) {}

OverlayId OverlayLayer::show(OverlayDef def) {
  Overlay o;
  o.id = next_id_++;
  o.def = std::move(def);
  const int depth = overlay_depth(o.def.kind);
  // Inserting before the first deeper overlay puts a newcomer above its equals: with depths 0, 1,
  // 2 on screen, a new banner goes in at index 1.
  auto at = std::find_if(overlays_.begin(), overlays_.end(),
                         [&](const Overlay& other) { return overlay_depth(other.def.kind) > depth; });
  const OverlayId id = o.id;
  overlays_.insert(at, std::move(o));
  ++revision_;
  return id;
}

bool OverlayLayer::remove(OverlayId id) {
  const auto n = std::erase_if(overlays_, [&](const Overlay& o) { return o.id == id; });
  if (n) ++revision_;
  return n > 0;
}

bool OverlayLayer::press_button(OverlayId id) {
  Overlay* o = find_mutable(id);
  if (!o || !o->button_visible()) return false;
  // Off the screen first: the button works even if its owner's callback misbehaves.
  auto callback = std::move(o->def.on_button);
  remove(id);
  if (callback) callback();
  return true;
}

bool OverlayLayer::press_at(Vec2 point) {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    // The button is tested before the panel around it. Pressing changes the list and ends the
    // iterator's validity, hence the immediate return.
    if (it->button_visible() && button_rect(*it).contains(point)) return press_button(it->id);
    if (rect_of(*it).contains(point)) return false;  // the panel swallows the press
  }
  return false;
}

bool OverlayLayer::move(OverlayId id, PanelSize size, ScreenAnchor anchor, float margin) {
  Overlay* o = find_mutable(id);
  if (!o) return false;
  o->def.size = size;
  o->def.anchor = anchor;
  o->def.margin = margin;
  ++revision_;
  return true;
}

const Overlay* OverlayLayer::find(OverlayId id) const {
  for (const auto& o : overlays_)
    if (o.id == id) return &o;
  return nullptr;
}

Overlay* OverlayLayer::find_mutable(OverlayId id) {
  return const_cast<Overlay*>(static_cast<const OverlayLayer*>(this)->find(id));
}

const Overlay* OverlayLayer::find_kind(OverlayKind kind) const {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
    if (it->def.kind == kind) return &*it;
  return nullptr;
}

size_t OverlayLayer::count(OverlayKind kind) const {
  return static_cast<size_t>(
      std::count_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.def.kind == kind; }));
}

bool OverlayLayer::has_full_screen() const {
  // The flag decides, not the kind.
  return std::any_of(overlays_.begin(), overlays_.end(), [](const Overlay& o) { return o.def.full_screen; });
}

const Overlay* OverlayLayer::hit(Vec2 point) const {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
    if (rect_of(*it).contains(point)) return &*it;
  return nullptr;
}

ScreenRect OverlayLayer::rect_of(const Overlay& overlay) const {
  if (overlay.def.full_screen) return {0, 0, screen_.x, screen_.y};
  return place_panel(overlay.def.size, overlay.def.anchor, overlay.def.margin, screen_);
}

ScreenRect OverlayLayer::button_rect(const Overlay& overlay) const {
  const ScreenRect r = rect_of(overlay);
  // A full-screen panel on a 1280 by 720 screen has its button at x = 1280 - 120 - 16 = 1144, y =
  // 16.
  return {r.x + r.width - kButtonWidth - kButtonInset, r.y + kButtonInset, kButtonWidth, kButtonHeight};
}

void OverlayLayer::set_screen_size(Vec2 size) {
  MORWICK_ASSERT(size.x > 0 && size.y > 0, "a screen needs a positive size");
  screen_ = size;
  // Rectangles are worked out from `screen_` on request, so the overlays themselves need no
  // update.
  ++revision_;
}

void OverlayLayer::advance(float seconds) {
  MORWICK_ASSERT(seconds >= 0, "overlays only age forward");
  // Callbacks may show or remove overlays: walk a copy of the ids and look each one up.
  std::vector<OverlayId> ids;
  ids.reserve(overlays_.size());
  for (const auto& o : overlays_) ids.push_back(o.id);
  // Overlays shown by a callback aren't in the copy and start ageing at the next call.
  for (OverlayId id : ids) {
    Overlay* o = find_mutable(id);
    if (!o) continue;
    const bool button_was_visible = o->button_visible();
    o->age += seconds;
    // Ageing alone leaves the revision as it is; only the step in which the button appears raises
    // it.
    if (o->button_visible() && !button_was_visible) ++revision_;
    // Whenever the button is on screen, not only when it appears: a button with no delay is
    // visible from the start and never "appears".
    if (unattended_ && o->def.press_when_unattended && o->button_visible()) {
      // The press comes before the expiry check, so when both fall due in one step only
      // `on_button` runs. The overlay is gone afterwards, so the loop must move on without
      // touching `o`.
      press_button(id);
      continue;
    }
    if (o->expired()) {
      auto callback = std::move(o->def.on_expire);
      remove(id);
      if (callback) callback();
    }
  }
}

void OverlayLayer::update(World& world, float) { advance(world.clock().unscaled_delta); }

}  // namespace engine
