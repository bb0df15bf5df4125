// The SDL window turns its events into input and focus changes (on SDL's offscreen video
// driver, so no display is needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/sdl2/sdl_window.h"
#include "engine/input/input_system.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Only puts the event in SDL's queue; nothing reacts until a frame is run. The window ID tells
// which window the event belongs to.
void push_window_event(SDL_Window* window, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}

void push_key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

/// A 320 × 180 window on the offscreen driver, in a world with input.
struct OffscreenWindow {
  TestWorld t{false};
  // Borrowed pointers: the world owns both systems. sdl stays null when the window could not be
  // opened, and error then holds the reason, so a test must check sdl before anything else.
  InputSystem* in = nullptr;
  SDL_Window* sdl = nullptr;
  Vec2 drawable{0, 0};
  std::string error;

  OffscreenWindow() {
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto input = std::make_unique<InputSystem>();
    in = input.get();
    t.world().add_system(std::move(input), system_order::kInput);
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    auto window = SdlWindowSystem::open(options, error);
    if (!window) return;
    // Read before the window is moved into the world, since the local pointer is empty afterwards.
    sdl = window->handle()->window;
    drawable = window->drawable_size();
    // Ordered ahead of input, so an event pushed before a frame is seen by input in that same
    // frame.
    t.world().add_system(std::move(window), system_order::kInput - 10);
  }
  ~OffscreenWindow() { unsetenv("SDL_VIDEODRIVER"); }
};
}  // namespace

TEST(Window, EventsBecomeInputAndLosingFocusStopsGameTime) {
  OffscreenWindow w;
  ASSERT_TRUE(w.sdl) << w.error;
  TestWorld& t = w.t;
  InputSystem& in = *w.in;
  SDL_Window* sdl = w.sdl;
  const Vec2 drawable = w.drawable;
  t.frames(1);

  push_key(SDL_SCANCODE_W, true);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  motion.motion.y = 20;
  SDL_PushEvent(&motion);
  t.frames(1);
  EXPECT_TRUE(in.key_down(Key::W));
  // SDL counts y down from the top. If the drawable is 180 high, y = 20 becomes 160.
  EXPECT_EQ(in.pointer_position(), Vec2(10, drawable.y - 20)) << "y measured from the bottom";

  push_window_event(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
  t.frames(1);
  EXPECT_TRUE(t.world().focus_lost());
  EXPECT_FALSE(in.key(Key::W)) << "keys held when focus went are let go";
  const double frozen = t.world().clock().time;
  t.frames(10);
  // Exact equality is meant: not even a tiny step may be added during these ten frames.
  EXPECT_EQ(t.world().clock().time, frozen) << "no game time without focus";

  push_window_event(sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
  // The clock can only pass the frozen time once a frame has run with the focus back.
  t.frames(2);
  EXPECT_FALSE(t.world().focus_lost());
  EXPECT_GT(t.world().clock().time, frozen);

  // Has to be set before the next loss of focus, which then leaves the world running.
  t.world().find_system<SdlWindowSystem>()->set_pause_on_focus_loss(false);
  push_window_event(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
  t.frames(1);
  EXPECT_FALSE(t.world().focus_lost()) << "the setting keeps the game running";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  t.frames(1);
  EXPECT_TRUE(t.world().quit_requested());
}

TEST(Window, CapturedPointerReportsMovementOnlyAndIsFreedWithTheFocus) {
  OffscreenWindow w;
  ASSERT_TRUE(w.sdl) << w.error;
  TestWorld& t = w.t;
  InputSystem& in = *w.in;
  // Sends the absolute position and the relative movement separately, as a captured pointer uses
  // only the latter. SDL's y grows downwards, so a dy of -10 is a move up.
  auto move = [](int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
  };
  move(50, 50, 0, 0);
  t.frames(1);
  const Vec2 at = in.pointer_position();

  in.set_pointer_captured(true);
  // Lets the capture take effect before the next motion arrives.
  t.frames(1);
  move(60, 40, 10, -10);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&press);
  t.frames(1);
  EXPECT_EQ(in.pointer_position(), at) << "a captured pointer stays put";
  EXPECT_GT(in.pointer_delta().x, 0);
  EXPECT_GT(in.pointer_delta().y, 0) << "moving up is +y";
  EXPECT_FALSE(in.pointer_held(PointerButton::Left)) << "a captured left press points at nothing";

  // The test never switches the capture off itself, so the position changing after the next move
  // shows that losing the focus released it.
  push_window_event(w.sdl, SDL_WINDOWEVENT_FOCUS_LOST);
  t.frames(1);
  move(70, 30, 10, -10);
  t.frames(1);
  EXPECT_NE(in.pointer_position(), at) << "without the focus the pointer is free again";
}
