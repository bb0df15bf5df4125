/*
 * Keeps a flat list of the UI elements on screen and uses it for hit tests, input and drawing.
 * layout() fills nodes_ with parents before children and later elements on top; placed_ runs
 * parallel to it and holds the inputs each node was placed from, so an unchanged tree is only
 * patched. begin_frame lays out, updates the hover, then handles presses and keys, while
 * build_draw_list walks the same nodes to emit triangles. Callbacks can change the tree, so the
 * code lays out again before it trusts positions after running them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/binding.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/glyph_source.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }


// The smaller of the two ratios keeps the whole picture inside, centred: a 50 x 50 sprite in a 200
// x 100 rectangle is scaled by 2 to 100 x 100, with 50 free on the left and right. An empty size
// or rectangle is returned as it came, which also avoids dividing by zero.
Rect fit_aspect(const Rect& r, Vec2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float k = std::min(r.width / size.x, r.height / size.y);
  const Vec2 s = size * k;
  return {r.x + (r.width - s.x) * 0.5f, r.y + (r.height - s.y) * 0.5f, s.x, s.y};
}
}  // namespace

UiSystem* ui_system() { return World::has_current() ? World::current().find_system<UiSystem>() : nullptr; }

void UiSystem::set_screen_size(Vec2 size) {
  MORWICK_ASSERT(size.x > 0 && size.y > 0, "set_screen_size needs a positive size");
  // Nothing is invalidated here: place_changed compares this size with the one each root was
  // placed for.
  screen_size_ = size;
}

// ---- layout -----------------------------------------------------------------------------------

void UiSystem::canvas_enabled(Canvas& canvas) {
  if (!canvases_known_) return;  // the first layout's walk will find it
  // A canvas listed twice would become two roots and be laid out and drawn twice.
  for (const Ref<Canvas>& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UiSystem::canvas_disabled(Canvas& canvas) {
  // Entries whose canvas is gone are dropped along the way.
  std::erase_if(canvases_, [&canvas](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

// place_changed has to be the last condition: it follows raw pointers kept in nodes_ and placed_,
// which hold only while the world and its tree version are the same. A full layout refills the
// list, so pointers into nodes_ must not be kept across this call.
const std::vector<UiNode>& UiSystem::layout(World& world) {
  // The same objects and components alive as at the last layout: the list keeps its shape and
  // only what moved is placed again.
  if (canvases_known_ && laid_out_in_ == &world && world.tree_version() == tree_version_seen_ && place_changed())
    return nodes_;
  layout_all(world);
  laid_out_in_ = &world;
  tree_version_seen_ = world.tree_version();
  return nodes_;
}

// Copies the current inputs of an element and tells whether one of them differed. All fields are
// compared without stopping at the first change, since a skipped one would be reported as new on
// the next call. add_node uses it just to fill the fields and ignores the answer.
bool UiSystem::Placed::take(const Object& object) {
  bool changed = false;
  auto keep = [&changed](auto& seen, const auto& now) {
    if (seen != now) {
      seen = now;
      changed = true;
    }
  };
  if (rect) {
    keep(anchor_min, rect->anchor_min);
    keep(anchor_max, rect->anchor_max);
    keep(pivot, rect->pivot);
    keep(anchored_position, rect->anchored_position);
    keep(size, rect->size);
  }
  keep(local_scale, object.transform().local_scale());
  return changed;
}

bool UiSystem::place_changed() {
  // One forward pass is enough because a parent stands before its children: its flag in moved_ is
  // settled by the time they are reached.
  moved_.assign(nodes_.size(), 0);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    UiNode& n = nodes_[i];
    Placed& in = placed_[i];
    if (n.parent < 0) {
      // A new sort order changes the order of the roots and with it the list itself, which
      // patching can't do. Nodes already patched in this pass don't matter, as the full layout
      // rebuilds them.
      if (in.canvas->sort_order != in.sort_order) return false;
      const float scale = in.canvas->scale_for(screen_size_);
      // The size is compared as well as the scale, since two screen sizes can share a scale and
      // still give different canvas sizes.
      if (scale != n.canvas_scale || screen_size_ != in.screen) {
        place_root(n, in);
        moved_[i] = 1;
      }
    } else {
      const size_t parent = static_cast<size_t>(n.parent);
      // `take` runs first: it must see every change, also under a parent that moved.
      if (in.take(*n.object) || moved_[parent]) {
        place(n, nodes_[parent], in);
        moved_[i] = 1;
      }
    }
    // As a full layout does, before the nodes below (its fill and handle) are looked at.
    if (in.slider) in.slider->sync_visuals();
  }
  return true;
}

void UiSystem::layout_all(World& world) {
  nodes_.clear();
  placed_.clear();
  // The scenes are searched once; from then on canvas_enabled and canvas_disabled keep the list up
  // to date.
  if (!canvases_known_) {
    canvases_known_ = true;
    for (const auto& scene : world.loaded_scenes())
      for (size_t i = 0; i < scene->root_count(); ++i)
        scene->root(i).visit([this](Object& o) {
          for (Canvas* c : o.get_components<Canvas>())
            if (c->is_live()) canvases_.emplace_back(c);
        });
  }
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c || !c->is_live(); });

  // A root is the first canvas of its object with no canvas above it (a canvas inside another
  // is laid out as part of it). Roots draw by sort order, then in scene order.
  struct Root {
    Canvas* canvas;
    Object* object;
    std::vector<size_t> order;
  };
  std::vector<Root> roots;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    Object& o = c->object();
    // An object with several canvases gives one root, from the first of them.
    if (o.get_component<Canvas>() != c) continue;
    bool nested = false;
    // Climbs to the top of the tree or to the first ancestor that has a canvas, whichever comes
    // first.
    for (const Object* p = o.parent(); p && !nested; p = p->parent()) nested = p->get_component<Canvas>() != nullptr;
    if (nested) continue;
    Root root{c, &o, world.scene_order_key(o)};
    if (root.order.empty()) continue;  // its scene is not loaded
    roots.push_back(std::move(root));
  }
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    return a.canvas->sort_order != b.canvas->sort_order ? a.canvas->sort_order < b.canvas->sort_order : a.order < b.order;
  });

  for (const Root& root : roots) {
    UiNode n;
    n.object = root.object;
    Placed in;
    in.canvas = root.canvas;
    in.sort_order = root.canvas->sort_order;
    // A root covers the whole screen whatever UiRect its object has: in.rect stays unset and isn't
    // consulted.
    place_root(n, in);
    for (UiGraphic* g : root.object->get_components<UiGraphic>())
      if (g->is_live()) {
        n.graphic = g;
        break;
      }
    nodes_.push_back(n);
    placed_.push_back(in);
    // The parent is passed as an index because nodes_ grows during the recursion and may move its
    // elements, which would break a pointer or reference.
    layout_children(*root.object, static_cast<int>(nodes_.size() - 1));
  }
}

void UiSystem::place_root(UiNode& n, Placed& in) {
  // Canvas units are screen pixels divided by the scale: a 1920 x 1080 screen at scale 1.5 gives a
  // root of 1280 x 720 units, while its screen rectangle stays in pixels.
  const float scale = in.canvas->scale_for(screen_size_);
  const Vec2 size = screen_size_ / scale;
  in.screen = screen_size_;
  n.canvas_scale = scale;
  n.local = n.rect = {0, 0, size.x, size.y};
  n.screen = {0, 0, screen_size_.x, screen_size_.y};
  n.scale = {scale, scale};
}

// An inactive child is left out together with everything below it, so hidden elements have no node
// and can't be hit or drawn.
void UiSystem::layout_children(Object& object, int parent_index) {
  for (size_t i = 0; i < object.child_count(); ++i) {
    Object& child = object.child(i);
    if (child.active_in_hierarchy()) add_node(child, parent_index);
  }
}

// Works out a node's rectangles from its parent's and the recorded inputs. Local is the rectangle
// before scaling; the to_canvas pair maps it to canvas units and is chosen so that the pivot stays
// put. Under a parent with scale 1 and offset 0, a 50 x 50 element at (100,100) with a centred
// pivot and scale 2 has p = (125,125) and offset 125 - 250 = -125, so its corners map to 75 and
// 175: twice the size about the same centre.
void UiSystem::place(UiNode& n, const UiNode& parent, const Placed& in) {
  n.canvas_scale = parent.canvas_scale;
  // An object without a UiRect takes over its parent's rectangle and scales about the middle.
  n.local = in.rect ? in.rect->place_in(parent.local) : parent.local;
  const Vec2 pivot = in.rect ? in.rect->pivot : Vec2(0.5f, 0.5f);
  const Vec2 k{in.local_scale.x, in.local_scale.y};
  // The element's frame: its parent's, scaled by its own scale about its pivot.
  const Vec2 p = n.local.min() + pivot * Vec2(n.local.width, n.local.height);
  n.to_canvas_scale = parent.to_canvas_scale * k;
  n.to_canvas_offset = parent.to_canvas_offset + parent.to_canvas_scale * p - n.to_canvas_scale * p;
  const Vec2 a = n.to_canvas_offset + n.to_canvas_scale * n.local.min();
  const Vec2 b = n.to_canvas_offset + n.to_canvas_scale * n.local.max();
  // A negative scale swaps the two corners; the minimum and absolute value keep the width and
  // height from going negative, which contains() relies on.
  n.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  n.screen = {n.rect.x * n.canvas_scale, n.rect.y * n.canvas_scale, n.rect.width * n.canvas_scale,
              n.rect.height * n.canvas_scale};
  n.scale = glm::abs(n.to_canvas_scale) * n.canvas_scale;
}

void UiSystem::add_node(Object& object, int parent_index) {
  UiNode n;
  n.object = &object;
  n.parent = parent_index;
  Placed in;
  in.rect = object.get_component<UiRect>();
  in.take(object);
  // The reference into nodes_ is used up before the push_back below, which may move the storage.
  place(n, nodes_[static_cast<size_t>(parent_index)], in);
  for (size_t i = 0; i < object.component_count(); ++i) {
    Component& c = object.component(i);
    // Components that aren't live are passed over, and the first live graphic and the first live
    // selectable represent the object.
    if (!c.is_live()) continue;
    if (!n.graphic)
      if (auto* g = component_cast<UiGraphic>(&c)) n.graphic = g;
    if (!n.selectable)
      if (auto* s = component_cast<Selectable>(&c)) n.selectable = s;
  }
  in.slider = component_cast<Slider>(n.selectable);
  if (in.slider) in.slider->sync_visuals();
  // Appended before the children are visited, which gives the parent the lower index and draws it
  // beneath them.
  nodes_.push_back(n);
  placed_.push_back(in);
  layout_children(object, static_cast<int>(nodes_.size() - 1));
}

// ---- hit tests --------------------------------------------------------------------------------

UiHit UiSystem::hit_test(World& world, Vec2 point) {
  // Lays out first; hit_test_last skips that and suits callers that have just done it.
  layout(world);
  return hit_test_last(point);
}

// Goes through the nodes backwards, so the topmost graphic that takes raycasts wins and hides what
// lies below it. The selectable is then sought from that node upwards: a label on a button hits
// the button, while a bare panel gives an object with a null selectable and still blocks.
UiHit UiSystem::hit_test_last(Vec2 point) const {
  for (size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& n = nodes_[i];
    if (!n.graphic || !n.graphic->raycast_target || !n.screen.contains(point)) continue;
    UiHit hit{n.object, nullptr};
    for (int k = static_cast<int>(i); k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
      if (Selectable* s = nodes_[static_cast<size_t>(k)].selectable) {
        hit.selectable = s;
        break;
      }
    return hit;
  }
  return {};
}

// The pointer leads into nodes_ and holds until the next full layout.
const UiNode* UiSystem::node_of(const Object& object) const {
  for (const UiNode& n : nodes_)
    if (n.object == &object) return &n;
  return nullptr;
}

int UiSystem::find_node(const Component* c) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].object == &c->object()) return static_cast<int>(i);
  return -1;
}

// The order of the checks decides the answer when several apply: an element that is covered and
// also refuses interaction is reported as Covered, unless it isn't live. The test point is the
// centre of its screen rectangle, and blocker is written just for Covered.
UiClickResult UiSystem::check_click(World& world, Object& object, std::string* blocker) {
  layout(world);
  const UiNode* n = node_of(object);
  if (!n) return UiClickResult::NotShown;
  Selectable* s = object.get_component<Selectable>();
  if (!s) return UiClickResult::NoSelectable;
  if (!s->is_live()) return UiClickResult::NotInteractable;
  const UiHit hit = hit_test_last(n->screen.center());
  if (hit.selectable != s) {
    if (blocker) *blocker = hit.object ? object_path(*hit.object) : "nothing (no raycast target there)";
    return UiClickResult::Covered;
  }
  if (!s->can_interact()) return UiClickResult::NotInteractable;
  return UiClickResult::Clicked;
}

UiClickResult UiSystem::click(World& world, Object& object, std::string* blocker) {
  const UiClickResult result = check_click(world, object, blocker);
  if (result != UiClickResult::Clicked) return result;
  // The node exists, or the check would have said NotShown. The rectangle is copied because the
  // calls below may lead to a new layout.
  const Rect rect = node_of(object)->screen;
  Selectable* s = object.get_component<Selectable>();
  s->pointer_pressed(rect.center(), rect);
  s->pointer_clicked();
  return result;
}

// ---- selection and focus ----------------------------------------------------------------------

void UiSystem::set_highlight(Selectable* s) {
  // Hovering and selecting share one flag, so selecting an element that is already hovered doesn't
  // run on_highlighted a second time.
  if (!s || s->highlighted_) return;
  s->highlighted_ = true;
  call_bindings(s->on_highlighted);
}

void UiSystem::select(Selectable* selectable) {
  // The old element keeps its highlight while the pointer is still on it; begin_frame makes the
  // matching exception for the selected one.
  if (Selectable* old = selected_.get(); old && old != selectable && old != hovered_.get()) old->highlighted_ = false;
  // Stored before the highlight callbacks run, so they see the new selection.
  selected_ = selectable;
  set_highlight(selectable);
}

void UiSystem::focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // Switched before on_end_edit runs, so a handler that asks for the focus finds the new state.
  // The old field's text input is stopped before the new one's is started.
  focused_ = field;
  if (old) {
    old->focused_ = false;
    input().stop_text_input();
    call_bindings(old->on_end_edit, old->text());
  }
  if (field) {
    field->focused_ = true;
    // Stays all zeros when the field has no node in the last layout.
    Vec4 rect{0, 0, 0, 0};
    if (const UiNode* n = node_of(field->object())) rect = {n->screen.x, n->screen.y, n->screen.width, n->screen.height};
    input().start_text_input(rect);
  }
}

// ---- the frame --------------------------------------------------------------------------------

void UiSystem::begin_frame(World& world) {
  layout(world);
  InputSystem& in = input();
  // An element that was disabled or has left the layout can't stay selected, or keys would still
  // go to it.
  if (Selectable* s = selected_.get(); s && (!s->can_interact() || !node_of(s->object()))) select(nullptr);
  if (InputField* f = focused_.get(); f && !f->can_interact()) focus(nullptr);

  // Hover highlight follows the pointer.
  Selectable* before = hovered_.get();
  const UiHit over = hit_test_last(in.pointer_position());
  // An element that can't be operated isn't highlighted, yet it still hides those beneath it from
  // the pointer.
  Selectable* now = over.selectable && over.selectable->can_interact() ? over.selectable : nullptr;
  if (before && before != now && before != selected_.get()) before->highlighted_ = false;
  hovered_ = now;
  set_highlight(now);

  // Presses come before keys, so a press that ends an edit also decides where this frame's keys
  // go.
  press_contacts(world);
  keyboard(world);
}

void UiSystem::press_contacts(World& world) {
  InputSystem& in = input();
  struct Contact {
    int id;
    Vec2 position;
    // A canceled touch counts as ended too: its press is released, but no click follows.
    bool began, ended, canceled;
  };
  std::vector<Contact> contacts;
  for (const Touch& t : in.touches())
    contacts.push_back({t.id, t.position, t.phase == TouchPhase::Began,
                        t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled, t.phase == TouchPhase::Canceled});
  // The mouse is added as contact -1 unless it is already reported among the touches. The release
  // is tested as well as the held state, so the frame that ends a press still yields a contact.
  if (!in.mouse_as_touch() &&
      (in.pointer_held(PointerButton::Left) || in.pointer_down(PointerButton::Left) || in.pointer_up(PointerButton::Left)))
    contacts.push_back({-1, in.pointer_position(), in.pointer_down(PointerButton::Left), in.pointer_up(PointerButton::Left),
                        false});

  bool stale = false;  // game code ran: lay out again before the next hit test
  for (const Contact& c : contacts) {
    if (stale) {
      layout(world);
      stale = false;
    }
    if (c.began) {
      const UiHit hit = hit_test_last(c.position);
      if (InputField* f = focused_.get(); f && hit.selectable != f) {
        focus(nullptr);
        stale = true;
      }
      if (selected_.get() && hit.selectable != selected_.get()) select(nullptr);
      if (hit.selectable && hit.selectable->can_interact()) {
        // The press belongs to this contact until it ends, and several fingers can each hold their
        // own element.
        presses_[c.id] = {hit.selectable};
        hit.selectable->pressed_ = true;
        const int i = find_node(hit.selectable);
        if (i >= 0) hit.selectable->pointer_pressed(c.position, nodes_[static_cast<size_t>(i)].screen);
        stale = true;
      }
    } else if (auto it = presses_.find(c.id); it != presses_.end()) {
      // Dragging goes to the element pressed first, even after the contact has left it. The
      // reference gives null if that element is gone.
      Selectable* s = it->second.target.get();
      if (s && s->can_interact()) {
        const int i = find_node(s);
        if (i >= 0) s->pointer_dragged(c.position, nodes_[static_cast<size_t>(i)].screen);
        stale = true;
      }
    }
    // Not an else branch: a contact that begins and ends within one frame is pressed and clicked
    // in the same pass.
    if (c.ended) {
      auto it = presses_.find(c.id);
      if (it == presses_.end()) continue;
      Selectable* s = it->second.target.get();
      // Removed before the click runs its callbacks, so the press is already over for them.
      presses_.erase(it);
      if (!s) continue;
      s->pressed_ = false;
      if (stale) {
        layout(world);
        stale = false;
      }
      if (!c.canceled) {
        const UiHit hit = hit_test_last(c.position);
        // Releasing counts as a click just over the element that was pressed; sliding off before
        // letting go calls it off.
        if (hit.selectable == s && s->can_interact()) {
          s->pointer_clicked();
          stale = true;
        }
      }
    }
  }
}

void UiSystem::keyboard(World& world) {
  InputSystem& in = input();
  // A focused field takes the keyboard for itself: the return keeps arrows and shortcuts from
  // acting while text is typed. Typed text is handed over before Enter is looked at, so letters
  // from the same frame are in the field when on_end_edit gets its text.
  if (InputField* f = focused_.get()) {
    if (!in.text_typed().empty()) f->type_text(in.text_typed());
    if (in.key_down(Key::Backspace)) f->backspace();
    if (in.key_down(Key::Enter) || in.key_down(Key::Escape)) focus(nullptr);
    return;
  }
  // With several arrows in one frame the last test wins: Up together with Right moves right.
  Vec2 dir{0, 0};
  if (in.key_down(Key::Up)) dir = {0, 1};
  if (in.key_down(Key::Down)) dir = {0, -1};
  if (in.key_down(Key::Left)) dir = {-1, 0};
  if (in.key_down(Key::Right)) dir = {1, 0};
  if (dir != Vec2(0, 0)) {
    Selectable* s = selected_.get();
    // The selected element is offered the direction first, and the selection moves on if it
    // doesn't use it.
    if (!(s && s->can_interact() && s->navigated(dir))) move_selection(world, dir);
  }
  if (in.key_down(Key::Enter))
    if (Selectable* s = selected_.get(); s && s->can_interact()) s->submitted();
  shortcuts(world);
}

void UiSystem::shortcuts(World& world) {
  InputSystem& in = input();
  // Spares the layout and the scan in frames without a new key.
  if (!in.any_key_down()) return;
  layout(world);
  // Collected first: a click may change the tree.
  std::vector<Ref<Button>> due;
  for (const UiNode& n : nodes_) {
    auto* b = component_cast<Button>(n.selectable);
    // The hit test at the centre keeps a button behind a dialog from reacting to its key.
    if (b && b->shortcut != Key::None && in.key_down(b->shortcut) && b->can_interact() &&
        hit_test_last(n.screen.center()).selectable == b)
      due.emplace_back(b);
  }
  // An earlier click may have destroyed a later button, whose reference then gives null.
  for (const Ref<Button>& b : due)
    if (Button* button = b.get()) button->click();
}

void UiSystem::move_selection(World& world, Vec2 dir) {
  layout(world);
  // Candidates: operable elements that are not covered at their centre.
  std::vector<const UiNode*> candidates;
  for (const UiNode& n : nodes_)
    if (n.selectable && n.selectable->can_interact() && hit_test_last(n.screen.center()).selectable == n.selectable)
      candidates.push_back(&n);
  // With nothing to move to, the current selection is left alone.
  if (candidates.empty()) return;
  const Selectable* current = selected_.get();
  const UiNode* from = current ? node_of(current->object()) : nullptr;
  if (!from) {
    // Nothing selected yet: start at the top-left element.
    const UiNode* best = candidates.front();
    for (const UiNode* n : candidates) {
      // Centres within one pixel in height count as the same row and are compared by x, so
      // rounding doesn't upset the order.
      const Vec2 c = n->screen.center(), b = best->screen.center();
      if (c.y > b.y + 1 || (std::abs(c.y - b.y) <= 1 && c.x < b.x)) best = n;
    }
    select(best->selectable);
    return;
  }
  const Vec2 origin = from->screen.center();
  const UiNode* best = nullptr;
  float best_score = 0;
  for (const UiNode* n : candidates) {
    if (n->selectable == current) continue;
    const Vec2 d = n->screen.center() - origin;
    const float along = glm::dot(dir, d);
    // Drops elements behind or exactly beside the current one. It also drops one with the same
    // centre, whose squared distance of zero would be divided by next.
    if (along <= 0) continue;
    // This is the cosine of the angle divided by the distance, so near and straight ahead scores
    // high. Going right, an element at (100,0) scores 0.01 and one at (60,60) scores 60 / 7200 =
    // 0.0083: the first wins although it is farther away.
    const float score = along / glm::dot(d, d);
    if (score > best_score) {
      best_score = score;
      best = n;
    }
  }
  if (best) select(best->selectable);
}

// ---- drawing ----------------------------------------------------------------------------------

void UiSystem::build_draw_list(World& world, GlyphSource* font, UiDrawList& out) {
  layout(world);
  out.clear();
  // Collected in a pass of its own because a selectable may tint the graphic of another node,
  // which can come earlier in the list.
  std::unordered_map<const UiGraphic*, Color> tints;
  for (const UiNode& n : nodes_)
    if (n.selectable)
      if (Image* g = n.selectable->graphic()) tints[g] = n.selectable->tint();
  // The fraction of the current second; the caret shows during its first half.
  const float blink = static_cast<float>(std::fmod(world.clock().unscaled_time, 1.0));
  for (const UiNode& n : nodes_) {
    if (auto* img = component_cast<Image>(n.graphic)) {
      Color c = img->color;
      if (auto it = tints.find(img); it != tints.end()) c = multiply(c, it->second);
      const Sprite* sprite = img->active_sprite();
      Rect r = n.screen;
      if (img->preserve_aspect && sprite) r = fit_aspect(r, sprite->pixel_size);
      if (img->fill_method != FillMethod::None) {
        out.add_filled(r, sprite, c, img->fill_method, img->fill_origin, img->fill_clockwise, img->fill_amount());
      } else {
        // The smaller of the two scales serves both axes, so the corners of a nine-slice keep
        // their proportions when the element is stretched unevenly.
        out.add_sprite(r, sprite, c, std::min(n.scale.x, n.scale.y));
      }
    } else if (auto* text = component_cast<Text>(n.graphic); text && font && !text->text.empty()) {
      // Glyphs are requested at their final pixel size instead of being scaled afterwards: a font
      // size of 24 at scale 1.5 asks for 36.
      const int px = static_cast<int>(std::lround(text->font_size * n.scale.y));
      out.add_text(layout_text(text->text, n.screen, px, text->alignment, text->wrap, text->line_spacing, *font),
                   text->color);
    }
    if (auto* field = component_cast<InputField>(n.selectable); field && font) {
      // Ten units of padding on each side, in pixels after scaling; the width below stops at zero
      // for a very narrow field.
      const float pad = 10 * n.scale.x;
      const Rect box{n.screen.x + pad, n.screen.y, std::max(n.screen.width - 2 * pad, 0.0f), n.screen.height};
      const int px = static_cast<int>(std::lround(field->font_size * n.scale.y));
      const bool empty = field->text().empty();
      const TextLayout shown = layout_text(empty ? field->placeholder : field->text(), box, px, field->alignment, false,
                                           1, *font);
      out.add_text(shown, empty ? field->placeholder_color : field->text_color);
      if (field->is_focused() && blink < 0.5f) {
        // Laid out anew because the visible text may be the placeholder. For an empty field this
        // gives the spot where the first letter will appear.
        const TextLayout at = layout_text(field->text(), box, px, field->alignment, false, 1, *font);
        const float h = font->ascent(px) + font->descent(px);
        // The caret reaches from the descent below the baseline up to the ascent. Its width is a
        // twelfth of the font size, 3 pixels at 36, but at least one. The white spot of the sprite
        // atlas gives it the plain text colour.
        out.add_rect({at.end.x + 1, at.end.y - font->descent(px), std::max(1.0f, px / 12.0f), h},
                     {sprite_atlas().white_uv.x, sprite_atlas().white_uv.y, sprite_atlas().white_uv.x,
                      sprite_atlas().white_uv.y},
                     field->text_color);
      }
    }
  }
}

}  // namespace engine
