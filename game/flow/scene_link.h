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

  void Follow();

  static void describe(engine::SchemaBuilder<SceneLink>& s) {
    s.field("scene", &SceneLink::scene).field("build_index", &SceneLink::build_index).method("Follow", &SceneLink::Follow);
  }
};
