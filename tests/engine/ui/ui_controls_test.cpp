// Filled images, sliders and input fields: values, limits and the bindings they call.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/path.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::UiFixture;
using Notes = std::vector<std::string>;

// Values outside 0 to 1 go to the nearer end, and NaN becomes 0. NaN needs its own case because
// every ordered comparison with it is false, so a plain clamp can let it through.
TEST(UiControls, FillAmountClampsToZeroOne) {
  UiFixture f;
  Object& canvas = f.canvas();
  Image& battery = *f.panel(canvas, "battery", {0, 0}, {100, 40}).get_component<Image>();
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-3, 0}, {1.7f, 1}, {0, 0}, {1, 1}, {NAN, 0}};
  for (auto [in, out] : cases) {
    battery.set_fill_amount(in);
    EXPECT_FLOAT_EQ(battery.fill_amount(), out) << "set " << in;
  }
  // Game code writes it through the reflection too.
  WorldReadContext ctx;
  // 128.0 / 100 is 1.28, so a write by path must meet the same limits as the setter; one that
  // stored the number as it came would read back 1.28 here and -0.01 below.
  ASSERT_TRUE(resolve_path(f.world(), "Canvas/battery.Image.fill_amount").write(128.0 / 100, ctx));
  EXPECT_FLOAT_EQ(battery.fill_amount(), 1);
  ASSERT_TRUE(resolve_path(f.world(), "Canvas/battery.Image.fill_amount").write(-0.01, ctx));
  EXPECT_FLOAT_EQ(battery.fill_amount(), 0);
}

TEST(UiControls, SliderClampsRoundsAndCallsBindingsOnChange) {
  UiFixture f;
  Object& canvas = f.canvas();
  Object& o = f.panel(canvas, "volume", {0, 0}, {400, 40});
  Slider& s = o.add_component<Slider>();
  s.on_value_changed.push_back(testing_support::binding_to(f.recorder, "Value"));
  // The limits are still the defaults: 7 is held to 1 and -1 to 0. The second 0.25 changes
  // nothing, so four calls leave three values.
  s.set_value(0.25f);
  s.set_value(0.25f);
  s.set_value(7);
  s.set_value(-1);
  EXPECT_EQ(f.recorder.values, (std::vector<float>{0.25f, 1, 0})) << "no call without a change; limits hold";
  f.recorder.values.clear();
  s.max_value = 10;
  s.whole_numbers = true;
  s.set_value(3.6f);
  EXPECT_FLOAT_EQ(s.value(), 4);
  // The value moves to 2 but no binding runs, so the recorder still holds the rounded 4 alone.
  s.set_value_silently(2);
  EXPECT_TRUE(f.recorder.values == std::vector<float>{4});

  // Dragging along it: pressed at 1/4 of its width, dragged to 3/4.
  s.whole_numbers = false;
  Object& fill = f.element(o, "fill", {0, 0}, {0, 0});
  s.fill_rect = fill.get_component<UiRect>();
  // The slider is 400 wide about x = 640, so it spans 440 to 840: 540 is a quarter along, 0.25 *
  // 10 = 2.5, and 740 is three quarters, 7.5.
  f.input.queue_pointer_move({540, 360});
  f.input.queue_pointer_button(PointerButton::Left, true);
  f.frame();
  EXPECT_NEAR(s.value(), 2.5f, 1e-4);
  f.input.queue_pointer_move({740, 360});
  f.frame();
  EXPECT_NEAR(s.value(), 7.5f, 1e-4);
  f.input.queue_pointer_button(PointerButton::Left, false);
  f.frame();
  EXPECT_NEAR(fill.get_component<UiRect>()->anchor_max.x, 0.75f, 1e-4) << "the fill shows the value";
  // The 4 from before, then 2.5 and 7.5 from the drag; letting go adds no call.
  EXPECT_EQ(f.recorder.values.size(), 3u);

  // A value written in a scene file before the limits is kept until they are known.
  Object& late = f.world().create_object("late");
  Slider& l = late.add_component<Slider>();
  late.set_active(false);
  WorldReadContext ctx;
  // 5 lies above the default maximum of 1, so clamping at the write would lose it before max_value
  // is raised.
  ASSERT_TRUE(resolve_path(f.world(), "late.Slider.value").write(5, ctx));
  l.max_value = 10;
  EXPECT_FLOAT_EQ(l.value(), 5);
}

TEST(UiControls, InputFieldTypesWithinItsLimitAndReportsTheEdit) {
  UiFixture f;
  Object& canvas = f.canvas();
  Object& o = f.panel(canvas, "name", {0, 0}, {300, 50});
  InputField& field = o.add_component<InputField>();
  field.character_limit = 5;
  field.on_end_edit.push_back(testing_support::binding_to(f.recorder, "Note"));
  f.tap(f.centre_of(o));
  ASSERT_TRUE(field.is_focused());
  EXPECT_TRUE(f.input.text_input_active()) << "the on-screen keyboard is asked for";
  // Z, o, ë, a and b make five characters, though ë takes two bytes in UTF-8; the field is then
  // full and takes nothing of cdef.
  f.input.queue_text("Zoë\tab");
  f.input.queue_text("cdef");
  f.frame();
  EXPECT_EQ(field.text(), "Zoëab") << "limit in characters, not bytes; control characters dropped";
  // Three presses take away b, a and then ë as a whole; removing one byte of it would leave broken
  // UTF-8.
  f.input.queue_key(Key::Backspace, true);
  f.input.queue_key(Key::Backspace, false);
  f.frame();
  f.frame();
  f.input.queue_key(Key::Backspace, true);
  f.input.queue_key(Key::Backspace, false);
  f.frame();
  f.frame();
  f.input.queue_key(Key::Backspace, true);
  f.frame();
  EXPECT_EQ(field.text(), "Zo");
  f.tap({50, 50});  // elsewhere
  EXPECT_FALSE(field.is_focused());
  EXPECT_FALSE(f.input.text_input_active());
  EXPECT_EQ(f.recorder.notes, (Notes{"Zo"}));
  field.set_text("Morwickian");
  EXPECT_EQ(field.text(), "Morwi");
  field.interactable = false;
  f.tap(f.centre_of(o));
  EXPECT_FALSE(field.is_focused());
}
