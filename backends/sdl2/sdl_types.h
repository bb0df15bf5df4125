#pragma once
// Type conversions between SDL2 and the engine, kept in one place: keys, controller buttons and
// axes, and screen points.

#include <optional>
#include <utility>

#include <SDL2/SDL.h>

#include "engine/core/key.h"
#include "engine/core/math.h"
#include "engine/input/input_system.h"

namespace engine::sdl {

/// The engine key of a physical key, or nullopt for keys the engine does not name.
inline std::optional<Key> key_of(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

/// The engine's pad button of a controller button, or nullopt for buttons it does not name
/// (the guide button, paddles).
inline std::optional<PadButton> pad_button_of(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

/// The engine's pad axis of a controller axis and its value: sticks -1..1 with y up (SDL's
/// y points down), triggers 0..1.
inline std::optional<std::pair<PadAxis, float>> pad_axis_of(SDL_GameControllerAxis axis, Sint16 raw) {
  const float v = static_cast<float>(raw) / (raw < 0 ? 32768.0f : 32767.0f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return std::pair{PadAxis::LeftX, v};
    case SDL_CONTROLLER_AXIS_LEFTY: return std::pair{PadAxis::LeftY, -v};
    case SDL_CONTROLLER_AXIS_RIGHTX: return std::pair{PadAxis::RightX, v};
    case SDL_CONTROLLER_AXIS_RIGHTY: return std::pair{PadAxis::RightY, -v};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return std::pair{PadAxis::LeftTrigger, v};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return std::pair{PadAxis::RightTrigger, v};
    default: return std::nullopt;
  }
}

/// A window point (origin top left, y down, in window units) as a screen point of the
/// drawable (origin bottom left, y up, in pixels).
inline Vec2 screen_point(float x, float y, Vec2 window, Vec2 drawable) {
  const float sx = window.x > 0 ? drawable.x / window.x : 1, sy = window.y > 0 ? drawable.y / window.y : 1;
  return {x * sx, drawable.y - y * sy};
}

}  // namespace engine::sdl
