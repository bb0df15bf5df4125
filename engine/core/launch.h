#pragma once
/// Hooks through which the game tells the program what its menus and first scene would have
/// done, so a run can start in any scene (`--scene gamePlay --level 2 --mode pro`) while the
/// program itself knows nothing of the game.

#include <functional>
#include <optional>
#include <string>

namespace engine {

class World;

/// Run before a scene is entered directly: `level` and `mode` as given on the command line or
/// in a scenario (`mode` is "" when not given). The game sets what the level and mode screens
/// would have stored, and creates what its first scene would have left behind.
using SceneEntryHook =
    std::function<void(World&, const std::string& scene, std::optional<int> level, const std::string& mode)>;
void register_scene_entry_hook(SceneEntryHook hook);
void run_scene_entry_hooks(World& world, const std::string& scene, std::optional<int> level,
                           const std::string& mode);

/// Run when the process state is thrown away (a scenario's `restart`, tests): process-wide
/// records of the game are dropped, as if the process had ended.
using ProcessResetHook = std::function<void()>;
void register_process_reset_hook(ProcessResetHook hook);
void run_process_reset_hooks();

}  // namespace engine
