#pragma once
// The navigation backend on Recast and Detour (librecast): builds one navigation mesh tile
// from triangles (walkable and obstacle areas, agent radius, height, climb and slope), finds
// paths (polygon corridor and straight path), and moves agents with a Detour crowd (path
// corridors, steering, avoidance between agents). It lacks tiled and streamed meshes, off-mesh
// links, area costs and obstacles that change at run time (the mesh is rebuilt with the
// scene). Links Recast, Detour and DetourCrowd.

#include <memory>

#include "engine/nav/nav_backend.h"

namespace engine {

class World;
class NavigationSystem;

/// A backend with no mesh yet.
std::unique_ptr<NavBackend> make_detour_backend();

/// Adds a `NavigationSystem` on Detour to `world` (order `system_order::kNavigation`).
NavigationSystem& install_detour_navigation(World& world);

}  // namespace engine
