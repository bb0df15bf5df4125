#pragma once
// The author's loop: in a window, F5 reloads the active scene from its file. The preference
// store and the persistent scene's objects are kept, as a level retry keeps them.

#include "engine/core/system.h"

namespace app {

class SceneReloadKey final : public engine::System {
 public:
  /// Reads F5 from the input system of `world` (installed before this one).
  void begin_frame(engine::World& world) override;
};

}  // namespace app
