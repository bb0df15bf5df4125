#pragma once
/// Named actions and the keys that do them, rebindable by the player.
///
/// Each action has a default key: the key the scenes and the game's code were written for (a
/// button's `shortcut`, the rig's W/A/S/D). Rebinding does not touch them: the input system
/// translates every physical key into the key it stands for before the game sees it, so an
/// action bound to T makes T arrive as the action's default key, and the default key itself,
/// now free, arrives as nothing. Keys no action uses pass through unchanged.
///
/// A key serves at most one action: a rebinding onto a key another action holds is refused
/// with a message naming both, as is one onto a reserved key (the back key, menu keys, keys
/// the game reads directly).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/key.h"

namespace engine {

/// One rebindable action.
struct InputAction {
  /// Code name ("interact"), also the store's key suffix.
  std::string name;
  /// What a settings screen shows ("Open / pick up").
  std::string label;
  /// The key the game was written for.
  Key default_key = Key::None;
  /// The key the player chose (the default until rebound).
  Key key = Key::None;
};

/// What a rebinding did.
enum class BindStatus { Bound, Unchanged, UnknownAction, ReservedKey, Conflict };

struct BindResult {
  BindStatus status = BindStatus::Bound;
  /// A sentence for the player ("F is already used by Torch on / off").
  std::string message;
  bool ok() const { return status == BindStatus::Bound || status == BindStatus::Unchanged; }
};

class KeyBindings {
 public:
  /// Adds an action bound to its default key. Asserts on a duplicate name or a default key
  /// another action already has.
  void add_action(std::string name, std::string label, Key default_key);
  /// Refuses `key` for every rebinding; `why` ends the refusal's message ("is kept for pause").
  void reserve(Key key, std::string why);
  const std::vector<InputAction>& actions() const { return actions_; }
  /// The action of that name, or nullptr.
  const InputAction* find(std::string_view action) const;
  /// The key the action is bound to; Key::None for an unknown action.
  Key key_of(std::string_view action) const;
  /// The action's default key (the key the game sees for it); Key::None for an unknown action.
  Key default_of(std::string_view action) const;

  /// Binds `action` to `key`, or refuses with a message and changes nothing.
  BindResult bind(std::string_view action, Key key);
  /// Every action back on its default key.
  void reset();
  /// Sets many keys at once (a saved set, which may swap keys between actions): every action
  /// named takes its key, then each action left on a reserved key or sharing one goes back to
  /// its default until none does. Hands back the messages of those sent back.
  std::vector<std::string> assign(const std::vector<std::pair<std::string, Key>>& keys);
  /// Incremented on every change, so a reader can tell it must look again.
  int revision() const { return revision_; }

  /// The key a physical key stands for: an action's default key for the key it is bound to,
  /// Key::None for a default key its action has left, else the key itself.
  Key translate(Key physical) const;

 private:
  struct Reserved {
    Key key;
    std::string why;
  };
  InputAction* find_mutable(std::string_view action);
  std::vector<InputAction> actions_;
  std::vector<Reserved> reserved_;
  int revision_ = 0;
};

}  // namespace engine
