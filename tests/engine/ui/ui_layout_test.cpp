// Rectangles: anchors, pivots and sizes in a canvas scaled to the screen; local scale.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/data/path.h"
#include "engine/data/scene_reader.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::UiFixture;

namespace {
// Each side is checked on its own with a non-fatal EXPECT, so one call reports every side that is
// off. The 1e-3 tolerance absorbs float rounding from scaling.
void expect_rect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 1e-3) << what;
  EXPECT_NEAR(r.y, y, 1e-3) << what;
  EXPECT_NEAR(r.width, w, 1e-3) << what;
  EXPECT_NEAR(r.height, h, 1e-3) << what;
}
}  // namespace

TEST(UiLayout, AnchorsPivotAndSizeOnScaledScreens) {
  // The y axis points up. At 2560 × 1440 the canvas scale is 2, so the margin becomes 20 and the
  // badge 200 × 100: x = 2560 - 20 - 200 = 2340, y = 1440 - 20 - 100 = 1320. On the narrow 640 ×
  // 720 screen `match` decides: 0 takes the width's scale of 0.5 (x = 640 - 5 - 50 = 585), 1 takes
  // the height's scale of 1 (x = 640 - 10 - 100 = 530).
  struct Case {
    Vec2 screen;
    float match;
    float x, y, w, h;  // expected screen rectangle of the corner badge
  };
  // A 100 × 50 badge pinned 10 units in from the top-right corner.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1170, 660, 100, 50},
      {{2560, 1440}, 0.5f, 2340, 1320, 200, 100},
      {{640, 720}, 0.0f, 585, 690, 50, 25},       // follows the width: half size
      {{640, 720}, 1.0f, 530, 660, 100, 50},      // follows the height: reference size
  };
  for (const Case& c : cases) {
    UiFixture f;
    f.ui.set_screen_size(c.screen);
    Object& canvas = f.canvas();
    canvas.get_component<Canvas>()->match = c.match;
    Object& badge = f.element(canvas, "badge", {-10, -10}, {100, 50});
    auto* r = badge.get_component<UiRect>();
    // With anchors and pivot all at (1, 1), the position (-10, -10) runs from the parent's
    // top-right corner to the badge's own top-right corner.
    r->anchor_min = r->anchor_max = r->pivot = {1, 1};
    f.ui.layout(f.world());
    expect_rect(f.ui.node_of(badge)->screen, c.x, c.y, c.w, c.h,
                "screen " + std::to_string(int(c.screen.x)) + " match " + std::to_string(c.match));
  }
}

TEST(UiLayout, StretchedChildrenAndScaleAboutThePivot) {
  UiFixture f;
  Object& canvas = f.canvas();
  Object& panel = f.element(canvas, "panel", {0, 0}, {400, 200});  // centred: 440..840 × 260..460
  // Once the anchors are stretched, the size is added to the anchored span instead of replacing
  // it: 400 - 20 = 380 and 200 - 40 = 160. The loss is shared by both sides, so the corner moves
  // in by 10 and 20.
  Object& inset = f.element(panel, "inset", {0, 0}, {-20, -40});
  auto* r = inset.get_component<UiRect>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  // A zero size leaves exactly the span between the anchors, here the left half of the panel's 400
  // units.
  Object& left_half = f.element(panel, "left", {0, 0}, {0, 0});
  auto* l = left_half.get_component<UiRect>();
  l->anchor_min = {0, 0};
  l->anchor_max = {0.5f, 1};
  f.ui.layout(f.world());
  expect_rect(f.ui.node_of(panel)->screen, 440, 260, 400, 200, "panel");
  expect_rect(f.ui.node_of(inset)->screen, 450, 280, 380, 160, "inset: stretched less 20 × 40");
  expect_rect(f.ui.node_of(left_half)->screen, 440, 260, 200, 200, "left half");

  // The panel's pivot sits at (640, 360) and must stay there. Halving 400 × 200 about it gives 640
  // - 100 = 540 and 360 - 50 = 310, and the left half keeps its left edge on the panel's.
  panel.transform().set_local_scale({0.5f, 0.5f, 1});
  f.ui.layout(f.world());
  expect_rect(f.ui.node_of(panel)->screen, 540, 310, 200, 100, "scaled about its centre");
  expect_rect(f.ui.node_of(left_half)->screen, 540, 310, 100, 100, "children scale with it");
}

TEST(UiLayout, OnlyActiveObjectsUnderLiveCanvasesAreLaidOut) {
  UiFixture f;
  Object& shown = f.canvas("shown");
  Object& hidden = f.canvas("hidden");
  // Each of the three has a different reason to be left out: `a` is inactive itself, `c` is active
  // but below `a`, and `b` is active under a disabled canvas.
  Object& a = f.panel(shown, "a", {0, 0}, {10, 10});
  Object& b = f.panel(hidden, "b", {0, 0}, {10, 10});
  Object& c = f.panel(a, "c", {0, 0}, {10, 10});
  hidden.get_component<Canvas>()->set_enabled(false);
  a.set_active(false);
  f.ui.layout(f.world());
  EXPECT_EQ(f.ui.node_of(a), nullptr);
  EXPECT_EQ(f.ui.node_of(b), nullptr);
  EXPECT_EQ(f.ui.node_of(c), nullptr);
  // A canvas with nothing active below it still gets a node of its own.
  EXPECT_NE(f.ui.node_of(shown), nullptr);
}

// The layout keeps its own list of live canvases; what it lays out must still follow the scene.
TEST(UiLayout, CanvasesThatComeAndGoAfterTheFirstLayoutDrawInSortThenSceneOrder) {
  UiFixture f;
  Object& first = f.canvas("first");
  f.ui.layout(f.world());
  // These two are created after a layout has already run, and `second` is disabled before it was
  // ever laid out, so a list gathered only once would miss one or keep the other.
  Object& second = f.canvas("second");
  Object& third = f.canvas("third");
  first.get_component<Canvas>()->set_enabled(false);
  second.get_component<Canvas>()->set_enabled(false);
  f.ui.layout(f.world());
  EXPECT_EQ(f.ui.node_of(first), nullptr);
  EXPECT_EQ(f.ui.node_of(second), nullptr);
  ASSERT_NE(f.ui.node_of(third), nullptr);

  // Enabled again in reverse order, they still draw in scene order, and sort order comes first.
  second.get_component<Canvas>()->set_enabled(true);
  first.get_component<Canvas>()->set_enabled(true);
  // A lower sort order comes first, so the canvas created last now leads the two still at their
  // default.
  third.get_component<Canvas>()->sort_order = -1;
  f.ui.layout(f.world());
  ASSERT_NE(f.ui.node_of(first), nullptr);
  ASSERT_NE(f.ui.node_of(second), nullptr);
  // The pointers stand for places in the layout's node list, where an earlier node draws first.
  EXPECT_LT(f.ui.node_of(third), f.ui.node_of(first));
  EXPECT_LT(f.ui.node_of(first), f.ui.node_of(second));

  // A canvas inside another is part of it, not a second root; a destroyed one is gone.
  Object& inner = f.world().create_object("inner", &f.panel(first, "panel", {0, 0}, {10, 10}));
  inner.add_component<Canvas>();
  // Only the address is kept, for comparison; it must not be dereferenced once the object is
  // destroyed.
  const Object* gone = &second;
  f.world().destroy(second);
  f.frame();
  f.ui.layout(f.world());
  ASSERT_NE(f.ui.node_of(inner), nullptr);
  // `parent` is an index into the node list, so zero or more means the inner canvas hangs from
  // another node.
  EXPECT_GE(f.ui.node_of(inner)->parent, 0);
  for (const UiNode& n : f.ui.nodes()) EXPECT_NE(n.object, gone);
}

TEST(UiLayout, AnchorPresetsPlaceAnElementAtTheirPointOrSide) {
  struct Case {
    AnchorPreset preset;
    float x, y, w, h;  // a 100 × 50 element 10 units in from its anchor, in a 1280 × 720 parent
  };
  const Case cases[] = {
      {AnchorPreset::TopLeft, 10, 660, 100, 50},      {AnchorPreset::Top, 590, 660, 100, 50},
      {AnchorPreset::BottomRight, 1170, 10, 100, 50}, {AnchorPreset::Center, 590, 335, 100, 50},
      {AnchorPreset::Stretch, 0, 10, 1280, 720},      {AnchorPreset::TopStretch, 0, 660, 1280, 50},
      {AnchorPreset::LeftStretch, 10, 0, 100, 720},
  };
  const Rect parent{0, 0, 1280, 720};
  for (const Case& c : cases) {
    UiRect r;
    // The size is set before the preset, so set_anchor has to drop the length along a stretched
    // axis: TopStretch keeps the height of 50 but spans 1280, not 1380.
    r.size = {100, 50};
    r.set_anchor(c.preset);
    // In from the anchor: right or down from a left or top edge, left or up from the others.
    r.anchored_position = {r.pivot.x > 0.5f ? -10.0f : r.pivot.x < 0.5f ? 10.0f : 0.0f,
                           r.pivot.y > 0.5f ? -10.0f : r.pivot.y < 0.5f ? 10.0f : 0.0f};
    // Stretch has a centred pivot, for which the rule above gives no offset. This one lifts the
    // whole rectangle by 10 to show that a position still counts.
    if (c.preset == AnchorPreset::Stretch) r.anchored_position = {0, 10};
    // The names are indexed by the enum's value, so the table has to list them in declaration
    // order.
    const std::string name = morwick_enum_names(c.preset)[static_cast<size_t>(c.preset)];
    expect_rect(r.place_in(parent), c.x, c.y, c.w, c.h, name);
    // The preset is not merely remembered: it must be recognised again after size and position
    // were changed.
    EXPECT_EQ(r.anchor(), c.preset) << name;
  }
}

TEST(UiLayout, AnAnchorPresetInASceneFileIsRefinedByTheFieldsBesideIt) {
  UiFixture f;
  const auto result = read_scene_text(f.world(), f.world().scenes().active(), R"({"objects": [
    { "name": "Badge", "components": [ { "type": "UiRect", "anchor": "top-right", "pivot": [0, 0], "size": [80, 40] } ] },
    { "name": "Bad", "components": [ { "type": "UiRect", "anchor": "upper-left" } ] } ]})", "ui.json");
  // Fatal, because problems[0] is read below. The bad anchor is reported with its path in the
  // file, while the other object is still read.
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_NE(result.problems[0].text().find("/objects/1/components/0/anchor: expected one of custom top-left"),
            std::string::npos)
      << result.problems[0].text();
  auto* r = f.world().find("Badge")->get_component<UiRect>();
  EXPECT_EQ(r->anchor_min, Vec2(1, 1));
  EXPECT_EQ(r->anchor_max, Vec2(1, 1));
  EXPECT_EQ(r->pivot, Vec2(0, 0)) << "the pivot written beside the preset wins";
  EXPECT_EQ(r->size, Vec2(80, 40));
  // The anchors are still those of top-right, but the pivot no longer matches it, so no preset
  // fits.
  EXPECT_EQ(r->anchor(), AnchorPreset::Custom);
}

// Layouts are kept from frame to frame and only what changed is placed again: after each kind
// of change, however deep, the next frame must show exactly what a first layout shows.
TEST(UiLayout, EveryChangeShowsInTheNextFrameAsAFreshLayoutWouldPlaceIt) {
  UiFixture f;
  Object& canvas = f.canvas();
  Object& other = f.canvas("other");
  Object& panel = f.panel(canvas, "panel", {0, 0}, {400, 200});
  Object& box = f.element(panel, "box", {0, 0}, {-20, -20});
  box.get_component<UiRect>()->stretch();
  Object& row = f.element(box, "row", {0, 40}, {300, 40});
  Object& deep = f.panel(row, "deep", {-50, 0}, {40, 40});
  Object& bare = f.world().create_object("bare", &row);  // no rectangle: it takes its parent's
  Object& volume = f.panel(box, "volume", {0, -40}, {200, 20});
  Slider& slider = volume.add_component<Slider>();
  slider.fill_rect = f.element(volume, "fill", {0, 0}, {0, 0}).get_component<UiRect>();
  f.frame();

  // The changes build on one another in this order, all in the same world: hiding comes before
  // showing again, and the image must exist before it is switched off.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a deep element moves", [&] { deep.get_component<UiRect>()->anchored_position = {60, 5}; }},
      {"a parent grows: stretched children follow", [&] { panel.get_component<UiRect>()->size = {600, 300}; }},
      {"a parent is scaled", [&] { box.transform().set_local_scale({0.5f, 2, 1}); }},
      {"the screen changes", [&] { f.ui.set_screen_size({1920, 1080}); }},
      {"the canvas follows the width", [&] { canvas.get_component<Canvas>()->match = 0; }},
      {"a deep element is hidden", [&] { deep.set_active(false); }},
      {"and shown again", [&] { deep.set_active(true); }},
      {"an element gets an image", [&] { bare.add_component<Image>(); }},
      {"its image is switched off", [&] { bare.get_component<Image>()->set_enabled(false); }},
      {"an element gets a rectangle", [&] { add_ui_rect(bare, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}); }},
      {"an element moves to another canvas", [&] { row.set_parent(&other, false); }},
      {"a slider's value is written", [&] {
         WorldReadContext ctx;
         // A failed ASSERT returns from this lambda only; the loop goes on with the next change.
         ASSERT_TRUE(resolve_path(f.world(), "Canvas/panel/box/volume.Slider.value").write(0.75, ctx));
       }},
      {"canvases swap places", [&] { canvas.get_component<Canvas>()->sort_order = 5; }},
      {"nothing", [] {}},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    f.frame();
    // A new system has nothing kept from earlier frames, so its layout is placed from scratch and
    // serves as the expected result.
    UiSystem fresh;
    fresh.set_screen_size(f.ui.screen_size());
    const std::vector<UiNode>& want = fresh.layout(f.world());
    const std::vector<UiNode>& got = f.ui.nodes();
    // Fatal, since the loop indexes both lists by the same `i`.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(got[i].object->name());
      EXPECT_EQ(got[i].object, want[i].object);
      EXPECT_EQ(got[i].parent, want[i].parent);
      // Compared for equality, not through expect_rect's tolerance: a kept rectangle must not
      // drift from a newly placed one.
      EXPECT_EQ(got[i].screen, want[i].screen);
      EXPECT_EQ(got[i].scale, want[i].scale);
      EXPECT_EQ(got[i].graphic, want[i].graphic);
      EXPECT_EQ(got[i].selectable, want[i].selectable);
    }
  }
  // The comparison above would also pass if the slider had never moved its fill, as both layouts
  // read the same rectangle. This checks that the written value reached it.
  EXPECT_NEAR(slider.fill_rect->anchor_max.x, 0.75f, 1e-6);
}
