#pragma once
/// Keys, axes, named buttons, the pointer, touches and typed text, frame by frame.
///
/// Backends (the SDL window) and scenario steps queue events; at the start of every frame
/// (step 1) the system applies them, so "went down this frame" and "went up this frame" hold
/// for exactly one frame. An event that would undo an edge of the same frame (a key tapped
/// down and up between two frames) waits for the next frame, so every press is seen held for
/// at least one frame, headless or windowed alike.
///
/// Axes: "Horizontal" (A/D, Left/Right), "Vertical" (S/W, Down/Up), each plus a fed value
/// (the on-screen joystick), clamped to -1..1; "Mouse ScrollWheel" (0.1 per wheel notch, this
/// frame); "Mouse X", "Mouse Y" (pointer movement this frame, 0.1 per pixel).
/// Buttons: "Brake" (Space), "Cancel" (Escape), "Submit" (Enter).
/// Keys pass through the player's key bindings (`bindings()`) as they are queued, so the game
/// reads the keys it was written for whatever the player rebound.
/// A game controller (one at a time, the latest connected) is fed by the window: its left
/// stick adds to "Horizontal" and "Vertical", its right stick is read by `pad_look`, and each
/// button stands for the keys mapped to it (`map_pad_button`; the pad and A/B stand for the
/// arrows, Enter and Escape in menus).
/// Screen positions are pixels with the origin at the bottom left and y up, like the UI.

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/key.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/key_bindings.h"
#include "engine/input/touch.h"

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
inline constexpr int kPointerButtonCount = 3;

/// What shows an on-screen keyboard (phones) or starts text composition (desktop). The SDL
/// window implements it; without one, typed text simply arrives through `queue_text`.
class TextInputHost {
 public:
  virtual ~TextInputHost() = default;
  /// Text is wanted for a field at `rect` (screen pixels: x, y, width, height).
  virtual void start_text_input(Vec4 rect) = 0;
  virtual void stop_text_input() = 0;
};

/// A game controller's buttons, by their place on a standard pad.
enum class PadButton {
  A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
MORWICK_ENUM_NAMES(PadButton, "A", "B", "X", "Y", "Back", "Start", "LeftStick", "RightStick", "LeftShoulder",
                   "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight")
/// What an on-screen prompt shows for a pad button ("A", "LB", "L3").
std::string_view pad_button_label(PadButton button);

/// A game controller's sticks (x right, y up, -1..1) and triggers (0..1).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Where the latest input came from: prompts follow it.
enum class InputDevice { KeyboardMouse, Touch, Pad };

/// What rumbles a controller (the SDL window); without one, a rumble is only recorded.
class RumbleHost {
 public:
  virtual ~RumbleHost() = default;
  /// Rumbles the connected controller at `strength` (0..1) for `seconds`.
  virtual void rumble(float strength, float seconds) = 0;
};

/// The latest rumble asked for, for tests and logs.
struct RumbleRequest {
  float strength = 0;
  float seconds = 0;
  int count = 0;
};

class InputSystem final : public System {
 public:
  InputSystem();

  // ---- feeding: backends, scenario steps and tests ----------------------------------------
  void queue_key(Key key, bool down);
  /// Moves the pointer to `position` (screen pixels, origin bottom left).
  void queue_pointer_move(Vec2 position);
  /// A relative movement of a captured pointer (screen points, y up): adds to the delta and
  /// leaves the position where it is.
  void queue_pointer_motion(Vec2 delta);
  /// A pointer button at the pointer's position.
  void queue_pointer_button(PointerButton button, bool down);
  /// Wheel notches (positive away from the user).
  void queue_scroll(float notches);
  /// A touch event; `phase` is Began, Moved, Ended or Canceled.
  void queue_touch(int id, Vec2 position, TouchPhase phase);
  /// Typed text (UTF-8), for the focused input field.
  void queue_text(std::string_view utf8);
  /// Events queued after this wait for the next frame.
  void queue_frame_break();
  /// Lets go of every key, button and touch (the window lost focus: its key-up events never
  /// arrive). Applied at the next frame like any event.
  void queue_release_all();
  /// A controller was connected (its name, for the log) or the connected one removed.
  void queue_pad_connected(bool connected, std::string_view name = {});
  /// A controller button went down or up; it stands for the keys mapped to it.
  void queue_pad_button(PadButton button, bool down);
  /// A stick or trigger moved to `value`.
  void queue_pad_axis(PadAxis axis, float value);
  /// A value added to an axis until changed (the on-screen joystick feeds "Horizontal" and
  /// "Vertical"); 0 removes it. Takes effect at once.
  void set_axis_feed(std::string_view axis, float value);
  float axis_feed(std::string_view axis) const;

  /// Step 1: applies the queued events of this frame.
  void begin_frame(World& world) override;

  // ---- keys -------------------------------------------------------------------------------
  /// Held now.
  bool key(Key key) const;
  /// Went down in this frame.
  bool key_down(Key key) const;
  /// Went up in this frame.
  bool key_up(Key key) const;
  bool any_key() const;
  bool any_key_down() const;
  /// The back key went down in this frame (Escape on desktop, the phone's back button).
  bool back_pressed() const { return key_down(Key::Escape); }

  // ---- axes and named buttons -------------------------------------------------------------
  /// An axis by name (see the header comment); an unknown name is logged once and reads 0.
  float axis(std::string_view name) const;
  /// A named button held / went down / went up this frame; an unknown name is logged once.
  bool button(std::string_view name) const;
  bool button_down(std::string_view name) const;
  bool button_up(std::string_view name) const;

  // ---- bindings and controllers --------------------------------------------------------
  /// The player's key bindings; keys queued from now on pass through them.
  KeyBindings& bindings() { return bindings_; }
  const KeyBindings& bindings() const { return bindings_; }
  /// The first physical key that went down in this frame, before the bindings (a settings
  /// screen waiting for the key to bind), or Key::None.
  Key raw_key_down() const { return raw_key_down_; }
  /// Adds `key` to the keys a pad button stands for.
  void map_pad_button(PadButton button, Key key);
  const std::vector<Key>& pad_keys(PadButton button) const { return pad_keys_[static_cast<size_t>(button)]; }
  /// The pad button that stands for `key` (the first mapped), or PadButton::Count.
  PadButton pad_button_for(Key key) const;
  /// A controller is connected.
  bool pad_connected() const { return pad_connected_; }
  bool pad_button(PadButton b) const { return pad_held_[static_cast<size_t>(b)]; }
  /// A stick or trigger as it is, without a dead zone.
  float pad_axis(PadAxis a) const { return pad_axes_[static_cast<size_t>(a)]; }
  /// The right stick past its dead zone (x right, y up, -1..1): how fast to look.
  Vec2 pad_look() const;
  /// Stick travel that counts as nothing (worn sticks rest off centre).
  static constexpr float kPadDeadZone = 0.2f;
  /// Where the latest input came from.
  InputDevice last_device() const { return last_device_; }
  /// Rumbles the controller, when one is connected (through the host), and records the request.
  void rumble(float strength, float seconds);
  const RumbleRequest& last_rumble() const { return last_rumble_; }
  void set_rumble_host(RumbleHost* host) { rumble_host_ = host; }

  // ---- pointer ----------------------------------------------------------------------------
  Vec2 pointer_position() const { return pointer_; }
  Vec2 pointer_delta() const { return pointer_delta_; }
  bool pointer_held(PointerButton b) const { return pointer_held_[index(b)]; }
  bool pointer_down(PointerButton b) const { return pointer_pressed_[index(b)]; }
  bool pointer_up(PointerButton b) const { return pointer_released_[index(b)]; }
  /// Wheel notches this frame.
  float scroll() const { return scroll_; }

  // ---- touches ----------------------------------------------------------------------------
  /// Fingers of this frame, including those that ended in it (phase Ended or Canceled).
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  /// The touch at `index` (0 .. touch_count()-1).
  const Touch& touch(int index) const;
  /// On desktop the left mouse button also reports a touch with id 0 (default on), so touch
  /// controls work with a mouse.
  bool mouse_as_touch() const { return mouse_as_touch_; }

  /// Pointer capture for mouse look: while captured, a window hides the pointer, keeps it in
  /// the window and reports only its movement (`pointer_delta`), and its buttons press
  /// nothing on screen. The game asks for it while playing; the window applies it only while
  /// it has the focus.
  void set_pointer_captured(bool captured) { pointer_captured_ = captured; }
  bool pointer_captured() const { return pointer_captured_; }
  void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }

  // ---- text -------------------------------------------------------------------------------
  /// Text typed in this frame (UTF-8).
  const std::string& text_typed() const { return text_; }
  void set_text_input_host(TextInputHost* host) { host_ = host; }
  /// Asks for text input (the on-screen keyboard); an input field calls it when focused.
  void start_text_input(Vec4 screen_rect);
  void stop_text_input();
  bool text_input_active() const { return text_input_active_; }

  /// The screen (window or offscreen image) in pixels.
  Vec2 screen_size() const { return screen_size_; }
  void set_screen_size(Vec2 size);

 private:
  enum class EventKind { Key, PointerMove, PointerMotion, PointerButton, Scroll, Touch, Text, Break, ReleaseAll, PadConnected, PadButton, PadAxis };
  struct Event {
    EventKind kind;
    int code = 0;  // key, button, touch id
    bool down = false;
    Vec2 position{0, 0};
    float amount = 0;
    TouchPhase phase = TouchPhase::Began;
    std::string text;
    Key raw = Key::None;  // the physical key, before the bindings
    bool from_pad = false;
  };
  static size_t index(PointerButton b) { return static_cast<size_t>(b); }
  void push(EventKind kind, int code, bool down = false, Vec2 position = {0, 0}, float amount = 0,
            TouchPhase phase = TouchPhase::Began);
  /// Applies one event; false when it must wait for the next frame.
  bool apply(const Event& e);
  bool apply_touch(int id, Vec2 position, TouchPhase phase);
  void release_everything();
  const std::vector<Key>* button_keys(std::string_view name) const;

  std::deque<Event> queue_;
  KeyBindings bindings_;
  Key raw_key_down_ = Key::None;
  std::array<std::vector<Key>, static_cast<size_t>(PadButton::Count)> pad_keys_;
  std::array<bool, static_cast<size_t>(PadButton::Count)> pad_held_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> pad_axes_{};
  bool pad_connected_ = false;
  InputDevice last_device_ = InputDevice::KeyboardMouse;
  RumbleHost* rumble_host_ = nullptr;
  RumbleRequest last_rumble_;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, pressed_{}, released_{};
  std::array<bool, kPointerButtonCount> pointer_held_{}, pointer_pressed_{}, pointer_released_{};
  Vec2 pointer_{0, 0};
  Vec2 pointer_delta_{0, 0};
  float scroll_ = 0;
  std::vector<Touch> touches_;
  std::string text_;
  std::map<std::string, float, std::less<>> feeds_;
  std::map<std::string, std::vector<Key>, std::less<>> buttons_;
  mutable std::set<std::string, std::less<>> warned_;
  bool mouse_as_touch_ = true;
  bool pointer_captured_ = false;
  bool text_input_active_ = false;
  TextInputHost* host_ = nullptr;
  Vec2 screen_size_{1280, 720};
};

/// The input of the running world. Without an installed InputSystem (a bare test world) it is
/// an idle one that reports nothing held.
InputSystem& input();

}  // namespace engine
