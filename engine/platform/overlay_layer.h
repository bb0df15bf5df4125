#pragma once
/// What the platform's stand-ins have on screen: ad panels, banner strips, the video panel and
/// short notices. This is the model: each overlay's place, its text, its button and its clock.
/// Drawing reads it; tests and pointer presses press its buttons. Overlays age in real time, so
/// they close and their buttons appear while the game is paused.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/screen_layout.h"

namespace engine {

/// Identifies an overlay while it is on screen; 0 is never used.
using OverlayId = uint32_t;

enum class OverlayKind { FullScreenAd, Banner, NativeBanner, VideoPanel, Notice };

/// "FullScreenAd", "Banner", ... (the names of the drawn overlays' objects).
const char* overlay_kind_name(OverlayKind kind);
/// Where a kind sits in the stack: 0 banners, 1 full-screen panels, 2 notices (on top).
int overlay_depth(OverlayKind kind);

/// How to show an overlay. Callbacks run after the overlay has left the screen.
struct OverlayDef {
  OverlayKind kind = OverlayKind::Notice;
  /// The panel's headline ("Interstitial ad") and its second line (unit, placement, text).
  std::string title;
  std::string detail;
  /// Covers the whole screen (size, anchor and margin are then ignored).
  bool full_screen = false;
  PanelSize size;
  ScreenAnchor anchor = ScreenAnchor::TopLeft;
  float margin = 0;
  /// Seconds on screen before the button shows; below 0 the overlay has no button.
  float button_delay = -1;
  std::string button_label;
  /// In unattended runs (no player), the button is pressed as soon as it shows.
  bool press_when_unattended = false;
  /// Seconds after which the overlay closes itself; below 0 it stays until removed.
  float lifetime = -1;
  std::function<void()> on_button;
  std::function<void()> on_expire;
};

struct Overlay {
  OverlayId id = 0;
  OverlayDef def;
  /// Real seconds on screen.
  float age = 0;

  bool has_button() const { return def.button_delay >= 0; }
  /// The button is on screen (and pressing it works).
  bool button_visible() const { return has_button() && age + kSlack >= def.button_delay; }
  /// The lifetime is over.
  bool expired() const { return def.lifetime >= 0 && age + kSlack >= def.lifetime; }
  /// Ages add up frame times in floats: this close to a moment counts as reaching it.
  static constexpr float kSlack = 1e-4f;
  /// Seconds until the button shows (0 once it does).
  float button_wait() const;
};

/// Held by whoever shows overlays with callbacks: a callback wrapped by `guard` does nothing
/// once its owner is gone, so the layer may outlive the services that filled it.
class OverlayOwner {
 public:
  template <class F>
  std::function<void()> guard(F f) const {
    return [alive = std::weak_ptr<const int>(alive_), f = std::move(f)] {
      if (alive.lock()) f();
    };
  }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

class OverlayLayer final : public System {
 public:
  explicit OverlayLayer(Vec2 screen_size = {1280, 720});

  /// Puts an overlay on screen; full-screen ones and notices are drawn above banners.
  OverlayId show(OverlayDef def);
  /// Takes an overlay off screen without running its callbacks; false when it is not shown.
  bool remove(OverlayId id);
  /// Presses an overlay's button: once the button shows, the overlay leaves the screen and
  /// `on_button` runs. False (nothing happens) before the button shows or without a button.
  bool press_button(OverlayId id);
  /// Presses the button under `point` (screen units), as a pointer press would.
  bool press_at(Vec2 point);
  /// Moves a shown overlay; false when it is not shown.
  bool move(OverlayId id, PanelSize size, ScreenAnchor anchor, float margin);

  /// Every overlay in drawing order, bottom first.
  const std::vector<Overlay>& overlays() const { return overlays_; }
  const Overlay* find(OverlayId id) const;
  /// The topmost overlay of `kind`, or nullptr.
  const Overlay* find_kind(OverlayKind kind) const;
  /// Number of overlays of `kind` on screen.
  size_t count(OverlayKind kind) const;
  /// A full-screen ad or video panel is on screen (it covers the game and takes its input).
  bool has_full_screen() const;
  /// The topmost overlay under `point`, or nullptr.
  const Overlay* hit(Vec2 point) const;

  ScreenRect rect_of(const Overlay& overlay) const;
  /// Where the overlay's button sits: `kButtonInset` in from the panel's top right corner.
  ScreenRect button_rect(const Overlay& overlay) const;
  static constexpr float kButtonWidth = 120, kButtonHeight = 48, kButtonInset = 16;

  void set_screen_size(Vec2 size);
  Vec2 screen_size() const { return screen_; }
  /// Unattended runs (headless, scripts): buttons marked `press_when_unattended` press
  /// themselves at the first `advance` that finds them shown, whatever their delay (0
  /// included), so an ad never holds a run up longer than its button delay.
  void set_unattended(bool unattended) { unattended_ = unattended; }
  bool unattended() const { return unattended_; }

  /// Ages every overlay by `seconds` of real time: buttons show, lifetimes end.
  void advance(float seconds);
  /// Grows with every change of what is on screen (drawing rebuilds when it moves).
  uint64_t revision() const { return revision_; }

  void update(World& world, float delta) override;

 private:
  Overlay* find_mutable(OverlayId id);
  std::vector<Overlay> overlays_;
  Vec2 screen_;
  OverlayId next_id_ = 1;
  uint64_t revision_ = 0;
  bool unattended_ = false;
};

}  // namespace engine
