#pragma once
/// The game's window on SDL2.
///
/// Supports: a resizable window (starting windowed or full screen at a size), F11 to toggle full
/// screen, keys, mouse, wheel, touches and game-controller buttons turned into input events at
/// the start of every frame, typed text and the on-screen keyboard for input fields, the
/// clipboard, and the window's focus (or, on phones, the app going to the background): losing
/// it stops game time and commits the store (`pause_on_focus_loss`, on by default), and the
/// pointer captured for mouse look while the game asks for it and the window has the focus
/// (relative mouse mode: hidden, held in the window, movement only).
/// Game controllers are opened as they are plugged in and closed as they go; the latest one
/// feeds the input system's pad (buttons, sticks, triggers) and rumbles on request.
/// Lacks: several windows, several controllers read at once.
/// Links: SDL2.

#include <map>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "backends/sdl2/sdl_gl_context.h"
#include "engine/core/system.h"
#include "engine/input/clipboard.h"
#include "engine/input/input_system.h"

namespace engine {

struct WindowOptions {
  std::string title = "Morwick";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool pause_on_focus_loss = true;
};

class SdlWindowSystem final : public System, public TextInputHost, public Clipboard, public RumbleHost {
 public:
  /// Opens the window; nullptr with `error` set (no display, no OpenGL).
  static std::unique_ptr<SdlWindowSystem> open(const WindowOptions& options, std::string& error);
  ~SdlWindowSystem() override;

  std::shared_ptr<SdlWindowHandle> handle() const { return handle_; }
  /// The drawable size in pixels.
  Vec2 drawable_size() const;
  bool fullscreen() const;
  void set_fullscreen(bool on);
  bool pause_on_focus_loss() const { return pause_on_focus_loss_; }
  /// What losing the focus does now: the player's comfort setting when there is one, else
  /// `pause_on_focus_loss`.
  bool pauses_on_focus_loss() const;
  void set_pause_on_focus_loss(bool on) { pause_on_focus_loss_ = on; }

  /// Step 1: polls SDL's events into the input system, handles resizes, focus and quitting.
  void begin_frame(World& world) override;

  void start_text_input(Vec4 rect) override;
  void stop_text_input() override;
  void set_text(std::string_view text) override;
  std::string text() const override;
  /// Rumbles the latest connected controller (both motors).
  void rumble(float strength, float seconds) override;
  /// Sends the input system's rumbles to this window's controllers until it closes.
  void feed_rumbles_of(InputSystem& in) {
    rumble_input_ = &in;
    in.set_rumble_host(this);
  }

 private:
  SdlWindowSystem() = default;
  void resized(World& world);
  /// Applies the input system's pointer capture (only while the window has the focus).
  void sync_pointer_capture();
  Vec2 window_size() const;
  int finger(SDL_FingerID id, bool release);

  std::shared_ptr<SdlWindowHandle> handle_;
  bool pause_on_focus_loss_ = true;
  bool focused_ = true;
  bool captured_ = false;
  bool warned_capture_ = false;
  std::map<SDL_FingerID, int> fingers_;
  int next_finger_ = 1;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  SDL_JoystickID latest_controller_ = -1;
  bool warned_rumble_ = false;
  InputSystem* rumble_input_ = nullptr;
};

/// Sets the screen size of the input, UI and render systems of `world` (when installed).
void set_screen_size(World& world, Vec2 size);

}  // namespace engine
