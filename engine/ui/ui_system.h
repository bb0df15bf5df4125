#pragma once
/// The UI: lays out every canvas, answers hit tests, turns pointer, touch and keyboard input
/// into clicks, drags, selection and typing, and builds the draw list the renderer draws over
/// the 3D view.
///
/// Drawing order follows the hierarchy: canvases by `sort_order`, then each canvas depth
/// first, so children draw over their parent and later siblings over earlier ones. A hit test
/// finds the topmost graphic under a point that is a raycast target, in an active object,
/// enabled; the first selectable from it up to its canvas takes the pointer. So a panel over a
/// button catches the click, a hidden button catches nothing and a button that is not
/// interactable swallows the click without acting.
///
/// Keyboard and controller: the arrow keys move the selection to the nearest operable element
/// in that direction (a selected slider takes them itself), Enter clicks the selection; while
/// an input field is focused, keys go to it. Pointer and touch presses clear the selection.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class GlyphSource;
class Slider;

/// One laid-out element of the last layout.
struct UiNode {
  Object* object = nullptr;
  int parent = -1;      ///< node index of the parent; -1 for a canvas
  float canvas_scale = 1;
  Rect rect;            ///< canvas units
  Rect screen;          ///< pixels, origin bottom left
  Vec2 scale{1, 1};     ///< pixels per unit of this element's own frame
  UiGraphic* graphic = nullptr;      ///< a live image or text on the object
  Selectable* selectable = nullptr;  ///< an enabled selectable on the object
  Rect local;           ///< in the parent's frame, before scaling (for children)
  Vec2 to_canvas_scale{1, 1}, to_canvas_offset{0, 0};
};

struct UiHit {
  /// The object whose graphic was hit (nullptr: nothing of the UI is under the point).
  Object* object = nullptr;
  /// The selectable that takes the pointer there, if any (interactable or not).
  Selectable* selectable = nullptr;
};

/// Why a scripted click did or did not act.
enum class UiClickResult { Clicked, NotShown, Covered, NotInteractable, NoSelectable };

class UiSystem final : public System {
 public:
  /// The screen in pixels (the window, or the offscreen image).
  Vec2 screen_size() const { return screen_size_; }
  void set_screen_size(Vec2 size);

  /// The elements in drawing order, laid out as things are now. Only what changed since the
  /// last layout is placed again (an element whose rectangle, scale or parent moved, and what
  /// is below it); the whole UI when elements or canvases came, went or were reordered.
  const std::vector<UiNode>& layout(World& world);
  /// The elements of the last layout.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  /// Hit test on a fresh layout (`point` in screen pixels).
  UiHit hit_test(World& world, Vec2 point);
  /// Hit test on the last layout.
  UiHit hit_test_last(Vec2 point) const;
  /// The node of `object` in the last layout, or nullptr when it is not shown.
  const UiNode* node_of(const Object& object) const;
  /// Clicks `object`'s selectable as a pointer would at the centre of its rectangle: through
  /// the hit test, so a hidden, covered or non-interactable button does nothing. `blocker`
  /// names what covered it.
  UiClickResult click(World& world, Object& object, std::string* blocker = nullptr);
  /// What `click` would do now, without acting: for steps that expect a click to be refused.
  UiClickResult check_click(World& world, Object& object, std::string* blocker = nullptr);

  /// The keyboard selection.
  Selectable* selected() const { return selected_.get(); }
  void select(Selectable* selectable);
  /// The input field being edited.
  InputField* focused() const { return focused_.get(); }
  /// Starts editing `field` (nullptr ends the current edit, calling its end-edit bindings).
  void focus(InputField* field);

  /// Step 1, after input: pointer, touches, keys.
  void begin_frame(World& world) override;
  /// Canvases report here when they come to life and leave; layout visits only these.
  void canvas_enabled(Canvas& canvas);
  void canvas_disabled(Canvas& canvas);

  /// Builds the UI's triangles from a fresh layout; text needs `font` (skipped when null).
  void build_draw_list(World& world, GlyphSource* font, UiDrawList& out);

 private:
  /// What a node's place was worked out from. When none of it changed, nor its parent's
  /// place, the node is where it was.
  struct Placed {
    Canvas* canvas = nullptr;  // roots only
    int sort_order = 0;
    Vec2 screen{0, 0};
    const UiRect* rect = nullptr;
    Vec2 anchor_min{0, 0}, anchor_max{0, 0}, pivot{0, 0}, anchored_position{0, 0}, size{0, 0};
    Vec3 local_scale{1, 1, 1};
    Slider* slider = nullptr;
    /// Takes the values now in `rect` and the object's scale; true when any differs.
    bool take(const Object& object);
  };
  void layout_all(World& world);
  /// Places again the nodes whose inputs changed; false when a canvas's sort order changed,
  /// which reorders the list.
  bool place_changed();
  void place_root(UiNode& n, Placed& in);
  void place(UiNode& n, const UiNode& parent, const Placed& in);
  void layout_children(Object& object, int parent_index);
  void add_node(Object& object, int parent_index);
  int find_node(const Component* c) const;
  void press_contacts(World& world);
  void keyboard(World& world);
  /// Clicks the buttons whose shortcut key went down, when on screen, operable and uncovered.
  void shortcuts(World& world);
  void move_selection(World& world, Vec2 dir);
  /// Highlights `s`; its `on_highlighted` bindings run when it was not highlighted yet.
  void set_highlight(Selectable* s);

  struct Press {
    Ref<Selectable> target;
  };

  Vec2 screen_size_{1280, 720};
  std::vector<UiNode> nodes_;
  std::vector<Placed> placed_;  // beside nodes_
  std::vector<char> moved_;     // scratch: nodes placed again in this layout
  const World* laid_out_in_ = nullptr;
  uint64_t tree_version_seen_ = 0;
  // The live canvases; filled by one walk of the world on the first layout (canvases may have
  // come to life before this system was installed), then kept by the canvases themselves.
  std::vector<Ref<Canvas>> canvases_;
  bool canvases_known_ = false;
  std::map<int, Press> presses_;
  Ref<Selectable> selected_;
  Ref<Selectable> hovered_;
  Ref<InputField> focused_;
};

/// The UI system of the running world, or nullptr when none is installed.
UiSystem* ui_system();

}  // namespace engine
