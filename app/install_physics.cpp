// Installs physics (Bullet), navigation (Recast/Detour) and the waypoint path followers into
// every new world. Headless runs use the same libraries: there is no stand-in physics.
#include <memory>

#include "app/app.h"
#include "backends/bullet/bullet_backend.h"
#include "backends/detour/detour_backend.h"
#include "engine/core/system.h"
#include "engine/nav/path_follower.h"

namespace {

[[maybe_unused]] const bool kInstallsPhysics = (app::register_installer(
    engine::system_order::kPhysics,
    [](engine::World& world, const app::RunOptions&) {
      engine::install_bullet_physics(world);
      engine::install_detour_navigation(world);
      world.add_system(std::make_unique<engine::PathFollowSystem>(), engine::system_order::kPathFollow);
    }), true);

}  // namespace
