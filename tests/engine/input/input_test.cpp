// Key, button and touch edges, axes, and the rule that a tap between frames is seen held.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct InputFixture : ::testing::Test {
  TestWorld t{false};
  // The initialiser runs after t is built, so t must stay declared above it. The world takes
  // ownership of the system; the reference is taken before the move and stays valid because only
  // the pointer moves, not the object.
  InputSystem& in = [this]() -> InputSystem& {
    auto s = std::make_unique<InputSystem>();
    InputSystem& ref = *s;
    t.world().add_system(std::move(s), system_order::kInput);
    return ref;
  }();
  void frame() { t.frames(1); }
};
}  // namespace

TEST_F(InputFixture, KeyEdgesHoldForExactlyOneFrame) {
  EXPECT_EQ(&input(), &in) << "input() finds the installed system";
  in.queue_key(Key::W, true);
  frame();
  EXPECT_TRUE(in.key(Key::W));
  EXPECT_TRUE(in.key_down(Key::W));
  frame();
  EXPECT_TRUE(in.key(Key::W));
  EXPECT_FALSE(in.key_down(Key::W)) << "the press belongs to the frame it arrived in";
  // A press for a key that is already down is not a new edge, so key_down stays false while the
  // key remains held.
  in.queue_key(Key::W, true);  // auto-repeat
  frame();
  EXPECT_FALSE(in.key_down(Key::W));
  in.queue_key(Key::W, false);
  frame();
  EXPECT_FALSE(in.key(Key::W));
  EXPECT_TRUE(in.key_up(Key::W));
  frame();
  EXPECT_FALSE(in.key_up(Key::W));
}

TEST_F(InputFixture, TapBetweenFramesIsSeenHeldForOneFrame) {
  in.queue_key(Key::F, true);
  in.queue_key(Key::F, false);
  in.queue_pointer_button(PointerButton::Left, true);
  in.queue_pointer_button(PointerButton::Left, false);
  // A release cannot share a frame with its press, and whatever is queued behind it waits too.
  // Frame one takes F down, frame two F up and the click down, frame three the click up.
  frame();
  EXPECT_TRUE(in.key_down(Key::F));
  EXPECT_TRUE(in.key(Key::F));
  EXPECT_FALSE(in.key_up(Key::F));
  EXPECT_FALSE(in.pointer_held(PointerButton::Left)) << "events keep their order: the click waits behind the key";
  frame();
  EXPECT_TRUE(in.key_up(Key::F));
  EXPECT_FALSE(in.key(Key::F));
  EXPECT_TRUE(in.pointer_down(PointerButton::Left));
  frame();
  EXPECT_TRUE(in.pointer_up(PointerButton::Left));
  EXPECT_FALSE(in.pointer_held(PointerButton::Left));
}

TEST_F(InputFixture, FrameBreakHoldsLaterEventsBack) {
  in.queue_key(Key::A, true);
  // The two keys would otherwise arrive in the same frame, since presses of different keys do not
  // hold each other back.
  in.queue_frame_break();
  in.queue_key(Key::D, true);
  frame();
  EXPECT_TRUE(in.key(Key::A));
  EXPECT_FALSE(in.key(Key::D));
  frame();
  EXPECT_TRUE(in.key_down(Key::D));
}

TEST_F(InputFixture, AxesCombineKeysAndFeedWithinUnitRange) {
  struct Case {
    std::vector<Key> keys;
    float feed;
    float horizontal, vertical;
  };
  // Keys and feed are added and then limited to -1..1. D with feed 0.5 gives 1.5, cut to 1; A with
  // feed -0.5 gives -1.5, cut to -1, while the vertical axis has no key down and keeps -0.5.
  // Opposite keys cancel, and two keys for the same direction count once.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{Key::D}, 0, 1, 0},
      {{Key::Left}, 0, -1, 0},
      {{Key::A, Key::D}, 0, 0, 0},
      {{Key::W, Key::Up}, 0, 0, 1},
      {{Key::S}, 0, 0, -1},
      {{}, 0.25f, 0.25f, 0.25f},
      {{Key::D, Key::W}, 0.5f, 1, 1},
      {{Key::A}, -0.5f, -1, -1.5f + 1.0f},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) in.queue_key(k, true);
    in.set_axis_feed("Horizontal", c.feed);
    in.set_axis_feed("Vertical", c.feed);
    frame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), c.horizontal) << "case with feed " << c.feed;
    EXPECT_FLOAT_EQ(in.axis("Vertical"), c.vertical) << "case with feed " << c.feed;
    // Keys stay held until released, so each row lets go of its own and runs a frame before the
    // next. The feed needs no reset, as every row sets it again.
    for (Key k : c.keys) in.queue_key(k, false);
    frame();
  }
}

TEST_F(InputFixture, ScrollAndNamedButtonsAndUnknownNames) {
  in.queue_scroll(2);
  in.queue_key(Key::Space, true);
  in.queue_key(Key::Escape, true);
  frame();
  // Two wheel notches read as 0.2, a tenth per notch.
  EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(in.button("Brake"));
  EXPECT_TRUE(in.button_down("Cancel"));
  EXPECT_TRUE(in.back_pressed());
  frame();
  EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0) << "the wheel reports per frame";
  EXPECT_FALSE(in.back_pressed());
  // Three queries but two lines: the second "Fly" is silent, and "Sideways" adds its own. Unknown
  // names read as false or 0.
  const size_t mark = log_count();
  EXPECT_FALSE(in.button("Fly"));
  EXPECT_FALSE(in.button("Fly"));
  EXPECT_EQ(in.axis("Sideways"), 0);
  const auto lines = log_lines_since(mark);
  ASSERT_EQ(lines.size(), 2u) << "each unknown name is reported once";
  EXPECT_NE(lines[0].text.find("'Fly'"), std::string::npos);
}

TEST_F(InputFixture, TouchPhasesRunBeganMovedStationaryEnded) {
  in.queue_touch(7, {10, 10}, TouchPhase::Began);
  in.queue_touch(7, {12, 10}, TouchPhase::Moved);
  in.queue_touch(7, {12, 10}, TouchPhase::Ended);
  // Began has to be visible for one frame, so the end is held back while the move is merged in:
  // the touch shows its latest position, (12, 10), under the phase Began.
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began) << "a move in the frame it began keeps Began";
  EXPECT_EQ(in.touch(0).position, Vec2(12, 10));
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended) << "the end waited a frame";
  frame();
  EXPECT_EQ(in.touch_count(), 0);

  in.queue_touch(3, {0, 0}, TouchPhase::Began);
  frame();
  // The first frame reports Began; only a second one without any event turns the finger
  // Stationary.
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
  in.queue_touch(3, {5, 4}, TouchPhase::Moved);
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).delta, Vec2(5, 4));
  in.queue_release_all();
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled) << "focus loss cancels fingers";
}

TEST_F(InputFixture, MouseStandsInForATouchOnDesktop) {
  in.queue_pointer_move({100, 50});
  in.queue_pointer_button(PointerButton::Left, true);
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).id, 0);
  EXPECT_EQ(in.touch(0).position, Vec2(100, 50));
  in.queue_pointer_move({130, 50});
  frame();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.pointer_delta(), Vec2(30, 0));
  // The axis is a tenth of the pointer's movement: 30 pixels give 3.
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3);
  in.set_mouse_as_touch(false);
  in.queue_pointer_button(PointerButton::Right, true);
  frame();
  EXPECT_TRUE(in.pointer_down(PointerButton::Right));
  EXPECT_EQ(in.touch_count(), 1) << "only the left button is a finger";
}
