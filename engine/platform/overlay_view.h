#pragma once
/// Draws the overlay layer with the UI: one canvas above every other ("PlatformOverlays", kept
/// across scene loads) holding a panel per overlay — banners at the bottom of the stack, then
/// full-screen panels, then notices — with its title, its second line, the countdown to its
/// button and the button itself ("Close" or "Skip"). Panels catch the pointer, so the game
/// under a full-screen ad cannot be clicked; notices let it through. A scenario can press the
/// button like any other: `click PlatformOverlays/Panels/FullScreenAd/Close`.
///
/// Without a UI system in the world (tests of the model alone) the view does nothing.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/data/schema.h"
#include "engine/platform/overlay_layer.h"

namespace engine {

class Object;
class Text;
class UiRect;

/// The component behind an overlay's button: pressing it presses the overlay's button in the
/// world's overlay layer.
class OverlayButton final : public Component {
 public:
  /// The overlay this button belongs to.
  int overlay = 0;
  void press();
  static void describe(SchemaBuilder<OverlayButton>& s);
};

class OverlayView final : public System {
 public:
  /// Draws `layer`, which must outlive the view.
  explicit OverlayView(OverlayLayer& layer);

  /// Step 7, after the layer and the clients: the UI follows what is on screen.
  void update(World& world, float delta) override;
  /// Brings the UI objects in line with the layer now.
  void sync(World& world);

  /// The canvas object, or nullptr before the first sync with a UI system.
  Object* root() const { return root_.get(); }
  /// The UI object of an overlay, or nullptr.
  Object* object_of(OverlayId id) const;
  /// Draws above every canvas of the game.
  static constexpr int kSortOrder = 30000;

 private:
  struct Shown {
    OverlayId id = 0;
    Ref<Object> object;
    Ref<UiRect> rect;
    Ref<Object> button;
    Ref<Text> countdown;
    int countdown_seconds = -1;
  };
  void make_root(World& world);
  Shown build(World& world, const Overlay& overlay);
  void place(Shown& shown, const Overlay& overlay);

  OverlayLayer& layer_;
  Ref<Object> root_;
  Ref<Object> groups_[3];
  std::vector<Shown> shown_;
  Vec2 screen_{0, 0};
};

}  // namespace engine
