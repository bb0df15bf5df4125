// The pedal button: its press and release bindings, by finger or by key, and a release when it
// goes away while held.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/flow/panel_switch.h"
#include "game/side/hold_button.h"
#include "tests/game/side/side_input.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

/// A pedal in the middle of the screen that shows `lamp` while it is held.
struct Pedal {
  testing_support::TestWorld t;
  InputSystem* input = nullptr;
  HoldButton* pedal = nullptr;
  Object* lamp = nullptr;
  Pedal() {
    input = &testing_support::add_input(t.world());
    t.world().add_system(std::make_unique<UiSystem>(), system_order::kUi);
    lamp = &t.world().create_object("Lamp");
    auto& lamp_switch = lamp->add_component<PanelSwitch>();
    lamp->set_active(false);
    Object& canvas = t.world().create_object("Canvas");
    canvas.add_component<Canvas>();
    Object& o = t.world().create_object("Pedal", &canvas);
    o.add_component<UiRect>().size = {120, 120};
    o.add_component<Image>();
    pedal = &o.add_component<HoldButton>();
    pedal->on_down = {{&lamp_switch, "Show", nullptr}};
    pedal->on_up = {{&lamp_switch, "Hide", nullptr}};
    pedal->key = Key::A;
    t.frames(1);
  }
  void frames(int n) { t.frames(n); }
};

}  // namespace

TEST(HoldButton, HoldsWhileTheFingerIsDown) {
  Pedal p;
  p.input->queue_touch(1, {640, 360}, TouchPhase::Began);
  p.frames(2);
  EXPECT_TRUE(p.pedal->held);
  EXPECT_TRUE(p.lamp->active_self());
  p.frames(5);  // the finger stays where it is
  EXPECT_TRUE(p.lamp->active_self()) << "held, not clicked";
  p.input->queue_touch(1, {900, 100}, TouchPhase::Ended);  // let go elsewhere
  p.frames(2);
  EXPECT_FALSE(p.pedal->held);
  EXPECT_FALSE(p.lamp->active_self());
}

TEST(HoldButton, ItsKeyHoldsItTooUnlessItCannotBeOperated) {
  Pedal p;
  p.input->queue_key(Key::A, true);
  p.frames(1);
  EXPECT_TRUE(p.lamp->active_self());
  p.input->queue_key(Key::A, false);
  p.frames(1);
  EXPECT_FALSE(p.lamp->active_self());

  p.pedal->interactable = false;
  p.input->queue_key(Key::A, true);
  p.frames(2);
  EXPECT_FALSE(p.lamp->active_self());
}

TEST(HoldButton, GoingAwayWhileHeldLetsGo) {
  Pedal p;
  p.input->queue_key(Key::A, true);
  p.frames(1);
  ASSERT_TRUE(p.lamp->active_self());
  p.pedal->object().set_active(false);
  EXPECT_FALSE(p.lamp->active_self()) << "the release bindings ran";
  EXPECT_FALSE(p.pedal->held);
}
