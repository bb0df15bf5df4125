/*
 * Keeps two process-wide hook lists and runs each in registration order.
 */
#include "engine/core/launch.h"

#include <vector>

namespace engine {

namespace {
// Function-local, so hooks can be registered during static initialisation.
std::vector<SceneEntryHook>& entry_hooks() {
  static std::vector<SceneEntryHook> hooks;
  return hooks;
}
std::vector<ProcessResetHook>& reset_hooks() {
  static std::vector<ProcessResetHook> hooks;
  return hooks;
}
}  // namespace

void register_scene_entry_hook(SceneEntryHook hook) { entry_hooks().push_back(std::move(hook)); }
void run_scene_entry_hooks(World& world, const std::string& scene, std::optional<int> level, const std::string& mode) {
  // A hook must not register another entry hook here: growing the vector would invalidate this
  // loop.
  for (auto& h : entry_hooks()) h(world, scene, level, mode);
}

void register_process_reset_hook(ProcessResetHook hook) { reset_hooks().push_back(std::move(hook)); }
void run_process_reset_hooks() {
  for (auto& h : reset_hooks()) h();
}

}  // namespace engine
