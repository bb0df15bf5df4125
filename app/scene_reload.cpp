#include "app/scene_reload.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace app {

void SceneReloadKey::begin_frame(engine::World& world) {
  auto* input = world.find_system<engine::InputSystem>();
  if (!input || !input->key_down(engine::Key::F5)) return;
  engine::SceneManager& scenes = world.scenes();
  if (scenes.active_index() < 0) return;  // nothing loaded from the build list
  engine::log_info("F5: reloading scene '{}' from its file", scenes.active_name());
  // Applied at the end of the frame, like any load: the file is read again then.
  scenes.load(scenes.active_index());
}

}  // namespace app
