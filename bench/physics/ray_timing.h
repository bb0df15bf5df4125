#pragma once
// The ray benches' loop: the same rays, whatever the scene.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/physics/physics_world.h"

/// Times rays of 7 m from random points of the square ±`spread_half` m around the origin, 0.3 to
/// 1.8 m up, in random directions slightly down; counts the share that hit (`hit_rate`).
void time_rays(benchmark::State& state, engine::PhysicsWorld& physics, float spread_half, uint32_t seed);
