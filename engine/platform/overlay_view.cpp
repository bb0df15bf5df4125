/*
 * Mirrors the overlay layer's list into UI objects that live from frame to frame. Each sync makes
 * the canvas when there is none, takes over the screen size, drops panels whose overlay or object
 * has gone, builds panels for new overlays and then places each one from the layer's rectangle.
 * State flows from the layer to the UI; only a button press goes the other way, carrying the
 * overlay's id back to the layer, and the picture follows at the next sync.
 */
#include "engine/platform/overlay_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(OverlayButton);

void OverlayButton::press() {
  // The layer is looked up at the moment of the press, so in a world without one the press does
  // nothing.
  if (auto* layer = world().find_system<OverlayLayer>()) layer->press_button(static_cast<OverlayId>(overlay));
}

void OverlayButton::describe(SchemaBuilder<OverlayButton>& s) {
  // The method name registered here is the one the on_click binding in build carries as text; the
  // two strings must stay equal or the button finds nothing to call.
  s.state("overlay", &OverlayButton::overlay).method("press", &OverlayButton::press);
}

namespace {
Color colour_of(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::FullScreenAd:
      return {0.07f, 0.07f, 0.09f, 0.97f};
    case OverlayKind::VideoPanel:
      return {0, 0, 0, 1};
    case OverlayKind::Banner:
      return {0.93f, 0.82f, 0.3f, 1};
    case OverlayKind::NativeBanner:
      return {0.22f, 0.42f, 0.78f, 1};
    case OverlayKind::Notice:
      return {0.1f, 0.1f, 0.1f, 0.88f};
  }
  return Color::black();
}

Text& add_label(World& world, Object& parent, const char* name, std::string text, float font_size, Vec2 anchor_min,
                Vec2 anchor_max, Color colour) {
  Object& o = world.create_object(name, &parent);
  // The anchors stretch the label over its share of the parent, and the negative size shrinks it
  // from there: 16 units narrower and 8 lower, split evenly by the centred pivot.
  add_ui_rect(o, anchor_min, anchor_max, {0.5f, 0.5f}, {0, 0}, {-16, -8});
  Text& t = o.add_component<Text>();
  t.text = std::move(text);
  t.font_size = font_size;
  t.alignment = TextAlign::MiddleCenter;
  t.color = colour;
  return t;
}
}  // namespace

OverlayView::OverlayView(OverlayLayer& layer) : layer_(layer) {}

Object* OverlayView::object_of(OverlayId id) const {
  for (const auto& s : shown_)
    if (s.id == id) return s.object.get();
  return nullptr;
}

void OverlayView::make_root(World& world) {
  Object& root = world.create_object("PlatformOverlays");
  root.keep_across_loads();
  Canvas& canvas = root.add_component<Canvas>();
  canvas.sort_order = kSortOrder;
  canvas.match = 0;
  root_ = &root;
  // build indexes groups_ with overlay_depth, so this order has to match its numbering: 0 for
  // banners, 1 for panels, 2 for notices.
  const char* names[] = {"Banners", "Panels", "Notices"};
  for (int i = 0; i < 3; ++i) {
    Object& g = world.create_object(names[i], &root);
    g.add_component<UiRect>().stretch();
    groups_[i] = &g;
  }
  // Forgetting the size makes the next comparison in sync fail, so a new canvas gets its reference
  // resolution even if the window has not changed.
  screen_ = {0, 0};
}

OverlayView::Shown OverlayView::build(World& world, const Overlay& overlay) {
  const bool large = overlay.def.full_screen;
  Object& o = world.create_object(overlay_kind_name(overlay.def.kind), groups_[overlay_depth(overlay.def.kind)].get());
  Shown s;
  s.id = overlay.id;
  s.object = &o;
  // Anchors and pivot at zero measure the panel from the screen's bottom left corner; the position
  // and size stay zero until place fills them in.
  s.rect = &add_ui_rect(o, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  Image& panel = o.add_component<Image>();
  panel.color = colour_of(overlay.def.kind);
  panel.raycast_target = overlay.def.kind != OverlayKind::Notice;
  const Color ink = overlay.def.kind == OverlayKind::Banner ? Color::black() : Color::white();
  add_label(world, o, "Title", overlay.def.title, large ? 48 : 20, {0, 0.5f}, {1, 1}, ink);
  add_label(world, o, "Detail", overlay.def.detail, large ? 24 : 16, {0, 0}, {1, 0.5f}, ink);
  // The countdown and the button take the same rectangle. They never show together: place blanks
  // the text whenever it activates the button.
  if (overlay.has_button()) {
    // In the panel's top right corner, where the layer's button_rect puts it.
    const Vec2 corner{-OverlayLayer::kButtonInset, -OverlayLayer::kButtonInset};
    const Vec2 size{OverlayLayer::kButtonWidth, OverlayLayer::kButtonHeight};
    Object& wait = world.create_object("Countdown", &o);
    add_ui_rect(wait, {1, 1}, {1, 1}, {1, 1}, corner, size);
    Text& countdown = wait.add_component<Text>();
    countdown.font_size = 20;
    countdown.alignment = TextAlign::MiddleCenter;
    countdown.color = {0.8f, 0.8f, 0.8f, 1};
    s.countdown = &countdown;

    // The object is named after its label so that a scenario path can end in it; an empty label
    // falls back to a fixed name.
    Object& b = world.create_object(overlay.def.button_label.empty() ? "Button" : overlay.def.button_label, &o);
    add_ui_rect(b, {1, 1}, {1, 1}, {1, 1}, corner, size);
    b.add_component<Image>().color = {0.92f, 0.92f, 0.92f, 1};
    OverlayButton& presser = b.add_component<OverlayButton>();
    presser.overlay = static_cast<int>(overlay.id);
    b.add_component<Button>().on_click.push_back(Binding{Ref<Component>(&presser), "press", nullptr});
    add_label(world, b, "Label", overlay.def.button_label, 22, {0, 0}, {1, 1}, Color::black());
    s.button = &b;
  }
  return s;
}

// Runs each sync for each overlay. An example of the vertical flip: on a screen 720 high, a
// rectangle with y 670 and height 50 lands at 720 - 670 - 50 = 0, the bottom edge.
void OverlayView::place(Shown& s, const Overlay& overlay) {
  const ScreenRect r = layer_.rect_of(overlay);
  // The layer measures from the top; the UI from the bottom.
  s.rect->anchored_position = {r.x, screen_.y - r.y - r.height};
  s.rect->size = {r.width, r.height};
  // build makes the button and the countdown as a pair, so past this line the countdown reference
  // has been set too.
  if (!s.button) return;
  s.button->set_active(overlay.button_visible());
  // Rounding up makes 2.1 seconds read as 3 and keeps a 1 on screen through the last fraction of a
  // second.
  const int seconds = overlay.button_visible() ? 0 : static_cast<int>(std::ceil(overlay.button_wait()));
  // The text is rebuilt only when the whole second changes. The starting value of -1 matches no
  // real count, so the first call writes the text even when there is nothing to wait for.
  if (seconds != s.countdown_seconds) {
    s.countdown_seconds = seconds;
    s.countdown->text = seconds > 0 ? overlay.def.button_label + " in " + std::to_string(seconds) : "";
  }
}

void OverlayView::update(World& world, float) { sync(world); }

void OverlayView::sync(World& world) {
  UiSystem* ui = world.find_system<UiSystem>();
  if (!ui) return;
  if (!root_) make_root(world);
  const Vec2 screen = ui->screen_size();
  if (screen != screen_) {
    // One canvas unit per pixel, so the layer's rectangles carry over unchanged.
    screen_ = screen;
    if (Canvas* canvas = root_->get_component<Canvas>()) canvas->reference_resolution = screen;
    if (layer_.screen_size() != screen) layer_.set_screen_size(screen);
  }
  // An entry also goes when its object was destroyed elsewhere while the overlay lives on; the
  // loop below then builds that overlay a fresh panel.
  std::erase_if(shown_, [&](const Shown& s) {
    if (layer_.find(s.id) && s.object) return false;
    if (Object* o = s.object.get()) {
      o->set_active(false);  // gone from this frame's picture; removed at its end
      world.destroy(*o);
    }
    return true;
  });
  for (const Overlay& overlay : layer_.overlays()) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == overlay.id; });
    if (it == shown_.end()) {
      shown_.push_back(build(world, overlay));
      // push_back may move the vector's storage, so the iterator is taken again from the end.
      it = shown_.end() - 1;
    }
    place(*it, overlay);
  }
}

}  // namespace engine
