// Hit tests and clicks: visibility, interactable, covering panels and drawing order; pointer,
// touch and scripted clicks; keyboard navigation.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::UiFixture;
using Notes = std::vector<std::string>;

namespace {
/// A key pressed and let go, and the two frames that take it in.
void press_key(UiFixture& f, Key k) {
  f.input.queue_key(k, true);
  f.input.queue_key(k, false);
  f.frame();
  f.frame();
}
}  // namespace

// Each case starts from a clickable button in a holder, makes at most one change, and checks the
// scripted click's result together with whether the binding ran. A refused case is then tapped
// with the pointer as well, so the two ways of clicking cannot drift apart.
TEST(UiHitTest, HiddenCoveredAndNonInteractableButtonsDoNotFire) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below must capture nothing and reach what they
    // change through the arguments.
    void (*arrange)(UiFixture&, Object& canvas, Button& ok);
    UiClickResult expected;
  };
  const Case cases[] = {
      {"plain button", [](UiFixture&, Object&, Button&) {}, UiClickResult::Clicked},
      {"inactive object", [](UiFixture&, Object&, Button& b) { b.object().set_active(false); }, UiClickResult::NotShown},
      {"inactive parent",
       [](UiFixture&, Object&, Button& b) { b.object().parent()->set_active(false); }, UiClickResult::NotShown},
      {"not interactable", [](UiFixture&, Object&, Button& b) { b.interactable = false; }, UiClickResult::NotInteractable},
      {"button disabled", [](UiFixture&, Object&, Button& b) { b.set_enabled(false); }, UiClickResult::NotInteractable},
      {"panel drawn over it",
       [](UiFixture& f, Object& canvas, Button&) { f.panel(canvas, "cover", {0, 0}, {600, 400}); },
       UiClickResult::Covered},
      {"panel over it but not a raycast target",
       [](UiFixture& f, Object& canvas, Button&) {
         // The panel still lies over the button but lets the pointer through to what is under it.
         f.panel(canvas, "glass", {0, 0}, {600, 400}).get_component<Image>()->raycast_target = false;
       },
       UiClickResult::Clicked},
      {"hidden panel over it",
       [](UiFixture& f, Object& canvas, Button&) { f.panel(canvas, "gone", {0, 0}, {600, 400}).set_active(false); },
       UiClickResult::Clicked},
      {"label on the button",
       [](UiFixture& f, Object&, Button& b) {
         // The label is a child and so lies above the button, yet a click on it must count for the
         // button.
         f.element(b.object(), "label", {0, 0}, {100, 40}).add_component<Text>().text = "OK";
       },
       UiClickResult::Clicked},
      {"its image disabled: nothing catches the pointer",
       [](UiFixture&, Object&, Button& b) { b.object().get_component<Image>()->set_enabled(false); },
       UiClickResult::Covered},
  };
  for (const Case& c : cases) {
    // A new world for each case, so notes and covers from one cannot reach the next.
    UiFixture f;
    Object& canvas = f.canvas();
    Object& holder = f.element(canvas, "holder", {0, 0}, {300, 200});
    Button& ok = f.button(holder, "ok", {0, 0}, {120, 60});
    c.arrange(f, canvas, ok);
    std::string blocker;
    EXPECT_EQ(f.ui.click(f.world(), ok.object(), &blocker), c.expected) << c.what << " (blocker: " << blocker << ")";
    EXPECT_EQ(f.recorder.notes.size(), c.expected == UiClickResult::Clicked ? 1u : 0u) << c.what;
    // A clicked case has already left a note, and the check below needs an empty list.
    if (c.expected == UiClickResult::Clicked) continue;
    // The real pointer agrees with the scripted click.
    f.tap({640, 360});
    EXPECT_TRUE(f.recorder.notes.empty()) << c.what << ": a pointer click fired it";
  }
}

TEST(UiHitTest, LaterSiblingsAndChildrenAreOnTop) {
  UiFixture f;
  Object& canvas = f.canvas();
  // Places are relative to the screen's centre, (640, 360): under spans x from 540 to 740, over
  // from 590 to 790, and child from 545 to 575 with y from 345 to 375.
  Button& under = f.button(canvas, "under", {0, 0}, {200, 100});
  Button& over = f.button(canvas, "over", {50, 0}, {200, 100});
  Button& child = f.button(under.object(), "child", {-80, 0}, {30, 30});
  // This point lies in both under and over, which are siblings, so the one created later wins.
  EXPECT_EQ(f.ui.hit_test(f.world(), {640, 360}).selectable, &over);
  EXPECT_EQ(f.ui.hit_test(f.world(), {560, 360}).selectable, &child) << "a child draws over its parent";
  // Inside under, but 15 px short of child in y and left of over's edge at 590, so the parent
  // itself is hit.
  EXPECT_EQ(f.ui.hit_test(f.world(), {545, 330}).selectable, &under);
  EXPECT_EQ(f.ui.hit_test(f.world(), {100, 100}).object, nullptr);
  canvas.get_component<Canvas>()->sort_order = 1;
  Object& top = f.canvas("top");
  top.get_component<Canvas>()->sort_order = 2;
  // The sheet covers 630 to 650 in x, where over won before; the two are on different canvases, so
  // sort_order, 2 against 1, ranks them.
  f.panel(top, "sheet", {0, 0}, {20, 20});
  EXPECT_EQ(f.ui.hit_test(f.world(), {640, 360}).object->name(), "sheet") << "higher sort order draws on top";
}

TEST(UiHitTest, PointerClickNeedsPressAndReleaseOnTheSameButton) {
  UiFixture f;
  Object& canvas = f.canvas();
  Button& a = f.button(canvas, "a", {-200, 0}, {100, 60});
  // The fixture has already bound a note of "a" to this button, so this binding comes second in
  // the list.
  a.on_click.push_back(testing_support::binding_to(f.recorder, "Note", "a again"));
  f.button(canvas, "b", {200, 0}, {100, 60});
  f.tap(f.centre_of(a.object()));
  EXPECT_EQ(f.recorder.notes, (Notes{"a", "a again"})) << "bindings run in order";
  f.recorder.notes.clear();
  f.input.queue_pointer_move(f.centre_of(a.object()));
  f.input.queue_pointer_button(PointerButton::Left, true);
  // Only the press is queued so far, which lets the pressed state be seen before the release.
  f.frame();
  EXPECT_TRUE(a.is_pressed());
  // b spans x from 790 to 890, so this is its centre. The press began on a and the release falls
  // on b, so neither button gets both halves of a click.
  f.input.queue_pointer_move({840, 360});  // released over b
  f.input.queue_pointer_button(PointerButton::Left, false);
  f.frame();
  EXPECT_FALSE(a.is_pressed());
  EXPECT_TRUE(f.recorder.notes.empty()) << "dragged off: no click on either";
}

TEST(UiHitTest, TouchesClickButtonsIndependently) {
  UiFixture f;
  Object& canvas = f.canvas();
  Button& a = f.button(canvas, "a", {-200, 0}, {100, 60});
  Button& b = f.button(canvas, "b", {200, 0}, {100, 60});
  // Two fingers, told apart by the ids 1 and 2, hold one button each. Ending touch 2 clicks b
  // alone while touch 1 still holds a.
  f.input.queue_touch(1, f.centre_of(a.object()), TouchPhase::Began);
  f.input.queue_touch(2, f.centre_of(b.object()), TouchPhase::Began);
  f.frame();
  EXPECT_TRUE(a.is_pressed());
  EXPECT_TRUE(b.is_pressed());
  f.input.queue_touch(2, f.centre_of(b.object()), TouchPhase::Ended);
  f.frame();
  EXPECT_EQ(f.recorder.notes, (Notes{"b"}));
  f.input.queue_touch(1, f.centre_of(a.object()), TouchPhase::Canceled);
  f.frame();
  EXPECT_EQ(f.recorder.notes, (Notes{"b"})) << "a cancelled touch is no click";
}

TEST(UiHitTest, ArrowsMoveTheSelectionAndEnterClicks) {
  UiFixture f;
  Object& canvas = f.canvas();
  Button& left = f.button(canvas, "left", {-300, 0}, {100, 60});
  Button& middle = f.button(canvas, "middle", {0, 0}, {100, 60});
  Button& right = f.button(canvas, "right", {300, 0}, {100, 60});
  Button& below = f.button(canvas, "below", {0, -200}, {100, 60});
  // 140 x 100 over a 100 x 60 button hides all of right, so the third press of Right finds nothing
  // to move to and the selection stays on middle.
  f.panel(canvas, "cover", {300, 0}, {140, 100});  // right is covered
  auto press = [&](Key k) { press_key(f, k); };
  // Nothing is selected yet, so this press picks a starting element without stepping on from it;
  // reaching middle takes a second one.
  press(Key::Right);
  EXPECT_EQ(f.ui.selected(), &left) << "the first arrow selects the top-left element";
  EXPECT_TRUE(left.is_highlighted());
  press(Key::Right);
  EXPECT_EQ(f.ui.selected(), &middle);
  press(Key::Right);
  EXPECT_EQ(f.ui.selected(), &middle) << "a covered button cannot be reached";
  // y grows upwards in element positions, so below, at -200, lies under middle on the screen.
  press(Key::Down);
  EXPECT_EQ(f.ui.selected(), &below);
  press(Key::Enter);
  EXPECT_EQ(f.recorder.notes, (Notes{"below"}));
  below.interactable = false;
  // The selection is checked again as a frame runs, so the change above shows only after this one.
  f.frame();
  EXPECT_EQ(f.ui.selected(), nullptr) << "a selection that can no longer be used is dropped";
  (void)right;
}

TEST(UiHitTest, HighlightBindingsRunOnceEachTimeAnElementBecomesHighlighted) {
  UiFixture f;
  Object& canvas = f.canvas();
  Button& a = f.button(canvas, "a", {-200, 0}, {100, 60});
  Button& b = f.button(canvas, "b", {200, 0}, {100, 60});
  a.on_highlighted = {testing_support::binding_to(f.recorder, "Note", "over a")};
  b.on_highlighted = {testing_support::binding_to(f.recorder, "Note", "over b")};
  f.input.queue_pointer_move(f.centre_of(a.object()));
  f.frame();
  f.frame();
  // A move of (10, 5) from the centre stays inside the 100 x 60 button, so three frames over a
  // must give a single note.
  f.input.queue_pointer_move(f.centre_of(a.object()) + Vec2(10, 5));
  f.frame();
  EXPECT_EQ(f.recorder.notes, (Notes{"over a"})) << "not again while the pointer stays on it";
  f.input.queue_pointer_move(f.centre_of(b.object()));
  f.frame();
  f.input.queue_pointer_move(f.centre_of(a.object()));
  f.frame();
  EXPECT_EQ(f.recorder.notes, (Notes{"over a", "over b", "over a"}));
  // The arrows highlight too (the first selects the top-left element, a, already under the
  // pointer); moving on to b highlights b.
  f.input.queue_pointer_move({0, 700});
  f.frame();
  // The pointer now rests at x = 0, left of a's edge at 390 and so on neither button; the last two
  // notes come from the keys alone.
  press_key(f, Key::Right);
  press_key(f, Key::Right);
  EXPECT_EQ(f.recorder.notes, (Notes{"over a", "over b", "over a", "over a", "over b"}));
}

TEST(UiHitTest, ShortcutKeysClickShownOperableUncoveredButtons) {
  UiFixture f;
  Object& canvas = f.canvas();
  Button& use = f.button(canvas, "use", {-300, 0}, {100, 60});
  Button& hand = f.button(canvas, "hand", {0, 0}, {100, 60});
  Button& hidden = f.button(canvas, "hidden", {300, 0}, {100, 60});
  Button& covered = f.button(canvas, "covered", {0, -200}, {100, 60});
  f.panel(canvas, "cover", {0, -200}, {140, 100});
  use.shortcut = Key::R;
  // Three buttons share E, but hidden is inactive and covered lies under the panel, which leaves
  // hand as the one a press can click.
  hand.shortcut = hidden.shortcut = covered.shortcut = Key::E;
  hidden.object().set_active(false);
  auto tap = [&](Key k) { press_key(f, k); };
  tap(Key::E);
  EXPECT_EQ(f.recorder.notes, (Notes{"hand"})) << "neither the hidden nor the covered one";
  tap(Key::R);
  EXPECT_EQ(f.recorder.notes, (Notes{"hand", "use"}));
  // The button stays shown and uncovered with the same key, so interactable alone stops this
  // click.
  use.interactable = false;
  tap(Key::R);
  EXPECT_EQ(f.recorder.notes, (Notes{"hand", "use"}));
  // No button here has G as its shortcut, so the count stays at two.
  tap(Key::G);
  EXPECT_EQ(f.recorder.notes.size(), 2u);
}
