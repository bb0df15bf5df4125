#pragma once
/// Keyboard keys by name. The phone's back button arrives as `Key::Escape`, so one name covers
/// the back key on every platform.

#include <optional>
#include <string_view>

namespace engine {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

/// The key's name as scenes and scripts write it ("W", "Escape", "Space", "1", "F11").
std::string_view key_name(Key key);
/// The key of a name (case-sensitive), or nullopt.
std::optional<Key> key_from_name(std::string_view name);

}  // namespace engine
