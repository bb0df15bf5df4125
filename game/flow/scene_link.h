#pragma once
// A button's way to another scene, by name or by build index: what the screens that are not
// built yet offer, so every transition of the game lands somewhere and leads on.

#include <string>

#include "engine/core/object.h"
#include "engine/data/schema.h"

class SceneLink : public engine::Component {
 public:
  /// The scene `Follow` loads: a name from the build list...
  std::string scene;
  /// ...or, when `scene` is empty, a build index (-1: the active scene again).
  int build_index = -1;
  /// Takes the menu's banner and native ad down before leaving: the side scenes have no place
  /// for them, and the native panel would sit over their buttons.
  bool clear_ads = false;

  void Follow();

  static void describe(engine::SchemaBuilder<SceneLink>& s) {
    s.field("scene", &SceneLink::scene).field("build_index", &SceneLink::build_index)
        .field("clear_ads", &SceneLink::clear_ads)
        .method("Follow", &SceneLink::Follow);
  }
};
