#pragma once
/// A prompt that names what to press for an action: the key it is bound to ("E", or the
/// player's own choice) while the keyboard, mouse or touch was used last, the controller's
/// button ("A") while a controller is in use. It writes the text of the `Text` on its object.

#include <string>

#include "engine/core/component.h"
#include "engine/data/schema.h"

namespace engine {

class InputPrompt final : public Component {
 public:
  /// The action's name in the input system's bindings ("interact"); an unknown action shows
  /// the key in `fallback`.
  std::string action;
  /// What to show when the action is not bound (the scene's own letter).
  std::string fallback;

  /// The prompt's text as it should read now.
  std::string label() const;
  void on_frame() override;
  static void describe(SchemaBuilder<InputPrompt>& s);
};

}  // namespace engine
