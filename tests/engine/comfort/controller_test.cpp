// A game controller fed through the input system (no device): walking and looking by the
// sticks, buttons standing for keys, prompts following the device in use, rumble.
#include <gtest/gtest.h>

#include <memory>

#include "engine/comfort/input_prompt.h"
#include "engine/core/object.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Connects the pad before any test body runs: the constructor queues the connection and runs one
// frame, since queued input takes effect only when a frame processes it.
struct PadWorld {
  testing_support::TestWorld t{false};
  InputSystem* in = nullptr;
  PadWorld() {
    auto i = std::make_unique<InputSystem>();
    in = i.get();
    // The world owns the system after this move, so `in` is a borrowed pointer, valid only as long
    // as `t` lives.
    t.world().add_system(std::move(i), system_order::kInput);
    in->bindings().add_action("interact", "Open / pick up", Key::E);
    in->bindings().add_action("torch", "Torch on / off", Key::F);
    in->map_pad_button(PadButton::A, Key::E);
    in->map_pad_button(PadButton::Y, Key::F);
    in->queue_pad_connected(true, "Test pad");
    t.frames(1);
  }
};

// Keeps the latest strength and a call count, so a test can tell a rumble that was passed on from
// one that stopped in the input system.
struct Motors final : RumbleHost {
  int calls = 0;
  float strength = 0;
  void rumble(float s, float) override {
    ++calls;
    strength = s;
  }
};

}  // namespace

TEST(Controller, TheLeftStickWalksPastItsDeadZoneAndTheRightStickLooks) {
  PadWorld w;
  w.in->queue_pad_axis(PadAxis::LeftX, 0.1f);
  w.in->queue_pad_axis(PadAxis::LeftY, 0.8f);
  w.in->queue_pad_axis(PadAxis::RightX, -0.5f);
  w.t.frames(1);
  // LeftX at 0.1 reads as zero, while LeftY at 0.8 comes through unscaled, so values past the dead
  // zone are not stretched.
  EXPECT_FLOAT_EQ(w.in->axis("Horizontal"), 0.0f) << "inside the dead zone";
  EXPECT_FLOAT_EQ(w.in->axis("Vertical"), 0.8f);
  EXPECT_EQ(w.in->pad_look(), Vec2(-0.5f, 0));
  EXPECT_EQ(w.in->last_device(), InputDevice::Pad);
}

TEST(Controller, AButtonStandsForItsKeysInMenusAndInPlay) {
  PadWorld w;
  w.in->queue_pad_button(PadButton::A, true);
  w.t.frames(1);
  // PadWorld maps A to E only; Enter comes from the input system itself, and adding a mapping must
  // not replace it.
  EXPECT_TRUE(w.in->key_down(Key::Enter)) << "confirms in menus";
  EXPECT_TRUE(w.in->key_down(Key::E)) << "opens and picks up in play";
  EXPECT_TRUE(w.in->pad_button(PadButton::A));
  w.in->queue_pad_button(PadButton::A, false);
  w.in->queue_pad_button(PadButton::B, true);
  w.t.frames(1);
  EXPECT_TRUE(w.in->key_up(Key::E));
  EXPECT_TRUE(w.in->back_pressed()) << "B goes back";
}

TEST(Controller, UnpluggingLetsGoOfEverythingItHeld) {
  PadWorld w;
  w.in->queue_pad_axis(PadAxis::LeftY, 1);
  w.in->queue_pad_button(PadButton::Y, true);
  w.t.frames(1);
  // Neither the stick nor the button gets a release event here, so the disconnect alone must clear
  // both.
  w.in->queue_pad_connected(false);
  w.t.frames(1);
  EXPECT_FALSE(w.in->pad_connected());
  EXPECT_FLOAT_EQ(w.in->axis("Vertical"), 0.0f);
  EXPECT_FALSE(w.in->pad_button(PadButton::Y));
}

TEST(Controller, PromptsShowTheControllersButtonWhileItIsInUse) {
  PadWorld w;
  Object& badge = w.t.world().create_object("Badge");
  Text& text = badge.add_component<Text>();
  InputPrompt& prompt = badge.add_component<InputPrompt>();
  prompt.action = "torch";
  w.t.frames(1);
  EXPECT_EQ(text.text, "F") << "the keyboard was used last (nothing yet)";
  w.in->queue_pad_button(PadButton::Y, true);
  w.t.frames(2);
  EXPECT_EQ(text.text, "Y");
  // The release of Y is queued ahead of W, which leaves the keyboard as the later device.
  w.in->queue_pad_button(PadButton::Y, false);
  w.in->queue_key(Key::W, true);
  w.t.frames(2);
  EXPECT_EQ(text.text, "F");
  // No new input follows the rebinding, so the prompt has to pick up the changed binding by
  // itself.
  ASSERT_TRUE(w.in->bindings().bind("torch", Key::T).ok());
  w.t.frames(1);
  EXPECT_EQ(text.text, "T") << "the player's own key";
}

TEST(Controller, RumbleReachesTheMotorsOnlyWhileAControllerIsConnected) {
  PadWorld w;
  Motors motors;
  w.in->set_rumble_host(&motors);
  w.in->rumble(0.7f, 0.4f);
  EXPECT_EQ(motors.calls, 1);
  EXPECT_FLOAT_EQ(motors.strength, 0.7f);
  w.in->queue_pad_connected(false);
  w.t.frames(1);
  w.in->rumble(1, 0.4f);
  EXPECT_EQ(motors.calls, 1);
  EXPECT_EQ(w.in->last_rumble().count, 2) << "still recorded";
  // `motors` is declared after `w` and so is destroyed first; detaching it keeps the input system
  // from holding a dangling pointer.
  w.in->set_rumble_host(nullptr);
}
