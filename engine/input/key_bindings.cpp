/*
 * Keeps a list of actions, each with a fixed default key and a current key, and turns physical
 * keys into the defaults the game reads. `bind` checks one change before making it, while `assign`
 * writes a whole set first and then sends back the entries that clash. Both rely on default keys
 * being unique, as `add_action` asserts, and so does `translate`. Changes to the actions raise
 * `revision_`.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/format.h"

namespace engine {

void KeyBindings::add_action(std::string name, std::string label, Key default_key) {
  MORWICK_ASSERT(!find(name), "add_action: an action of that name is already there");
  MORWICK_ASSERT(std::none_of(actions_.begin(), actions_.end(), [&](const InputAction& a) { return a.default_key == default_key; }),
                 "add_action: two actions cannot share a default key");
  actions_.push_back(InputAction{std::move(name), std::move(label), default_key, default_key});
  ++revision_;
}

void KeyBindings::reserve(Key key, std::string why) { reserved_.push_back(Reserved{key, std::move(why)}); }

// The pointer leads into `actions_`, so a later `add_action` may leave it dangling.
const InputAction* KeyBindings::find(std::string_view action) const {
  auto it = std::find_if(actions_.begin(), actions_.end(), [&](const InputAction& a) { return a.name == action; });
  return it == actions_.end() ? nullptr : &*it;
}

InputAction* KeyBindings::find_mutable(std::string_view action) { return const_cast<InputAction*>(find(action)); }

Key KeyBindings::key_of(std::string_view action) const {
  const InputAction* a = find(action);
  return a ? a->key : Key::None;
}

Key KeyBindings::default_of(std::string_view action) const {
  const InputAction* a = find(action);
  return a ? a->default_key : Key::None;
}

BindResult KeyBindings::bind(std::string_view action, Key key) {
  InputAction* a = find_mutable(action);
  if (!a) return {BindStatus::UnknownAction, engine::format("There is no action '{}' to bind", action)};
  if (key <= Key::None || key >= Key::Count) return {BindStatus::ReservedKey, "That is not a key that can be bound"};
  // Tested before the reserved keys, so an action already on a reserved default gets Unchanged,
  // not a refusal.
  if (a->key == key) return {BindStatus::Unchanged, ""};
  for (const Reserved& r : reserved_)
    if (r.key == key) return {BindStatus::ReservedKey, engine::format("{} {}", key_name(key), r.why)};
  for (const InputAction& other : actions_)
    if (&other != a && other.key == key)
      return {BindStatus::Conflict, engine::format("{} is already used by {}", key_name(key), other.label)};
  a->key = key;
  ++revision_;
  return {BindStatus::Bound, ""};
}

void KeyBindings::reset() {
  for (InputAction& a : actions_) a.key = a.default_key;
  ++revision_;
}

std::vector<std::string> KeyBindings::assign(const std::vector<std::pair<std::string, Key>>& keys) {
  std::vector<std::string> refused;
  for (const auto& [name, key] : keys) {
    if (InputAction* a = find_mutable(name)) {
      // Unchecked on purpose: in a swap, the first action briefly shares a key with the second.
      a->key = key;
    } else {
      refused.push_back(engine::format("there is no action '{}'", name));
    }
  }
  // One return can cause another clash. Say X (default E) is listed before Y (default F), with X
  // on F and Y on a reserved key: Y goes back to F, and only the next pass sends X back to E. An
  // action on its default is skipped, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (InputAction& a : actions_) {
      if (a.key == a.default_key) continue;
      std::string why;
      for (const Reserved& r : reserved_)
        if (r.key == a.key) why = engine::format("{} {}", key_name(a.key), r.why);
      for (const InputAction& other : actions_)
        if (why.empty() && &other != &a && other.key == a.key) why = engine::format("{} is also used by {}", key_name(a.key), other.label);
      if (a.key <= Key::None || a.key >= Key::Count) why = "not a key";
      if (why.empty()) continue;
      refused.push_back(engine::format("{} back on {}: {}", a.label, key_name(a.default_key), why));
      a.key = a.default_key;
      changed = true;
    }
  }
  ++revision_;
  return refused;
}

Key KeyBindings::translate(Key physical) const {
  // Current keys come first: with E and F swapped, each is also a default its action has left, and
  // would otherwise give Key::None.
  for (const InputAction& a : actions_)
    if (a.key == physical) return a.default_key;
  for (const InputAction& a : actions_)
    if (a.default_key == physical) return Key::None;
  return physical;
}

}  // namespace engine
