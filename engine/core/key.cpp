/*
 * Translates between keys and their names through one table indexed by the enum's value.
 */
#include "engine/core/key.h"

#include <array>

namespace engine {

namespace {
// The order must match `Key` exactly, since position is the only link between them.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Escape", "Enter", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown", "Up", "Down", "Left", "Right", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl",
    "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
}  // namespace

std::string_view key_name(Key key) {
  const auto i = static_cast<size_t>(key);
  // A negative value becomes a huge index, so it also yields "None".
  return i < kNames.size() ? kNames[i] : "None";
}

std::optional<Key> key_from_name(std::string_view name) {
  // Starts past `None`, so the text "None" gives nullopt.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine
