#pragma once
// The physics backend on Bullet (libbullet, single precision): rigid bodies (static,
// kinematic, dynamic), boxes, spheres, capsules, static triangle meshes (BVH), compound bodies,
// triggers (bodies without contact response), closest-hit ray casts (boxes and spheres solved
// exactly; resting colliders found through a grid, see ray_grid.h), sphere overlaps, and
// wireframe debug drawing. It lacks joints, continuous collision detection, convex meshes
// and per-layer collision rules. Links BulletDynamics, BulletCollision and LinearMath.

#include <memory>

#include "engine/physics/physics_backend.h"

namespace engine {

class World;
class PhysicsWorld;

/// A backend on a fresh Bullet world.
std::unique_ptr<PhysicsBackend> make_bullet_backend();

/// Adds a `PhysicsWorld` on Bullet to `world` (order `system_order::kPhysics`).
PhysicsWorld& install_bullet_physics(World& world);

}  // namespace engine
