// Ray casts in a room crowded with clutter: a 10 m × 10 m room with N small boxes and balls
// standing in it, rays of 7 m from anywhere in the room. The grid's cells are never smaller
// than a metre; where dozens of boxes share one, it makes that cell finer.
#include <benchmark/benchmark.h>

#include <random>

#include "backends/bullet/bullet_backend.h"
#include "bench/physics/ray_timing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

void BM_RaycastDenseRoom(benchmark::State& state) {
  World world;
  PhysicsWorld& physics = install_bullet_physics(world);
  set_log_quiet(true);
  auto box = [&](Vec3 at, Vec3 size) {
    Object& o = world.create_object("box");
    o.transform().set_position(at);
    o.add_component<BoxCollider>().size = size;
  };
  box({0, -0.5f, 0}, {10, 1, 10});
  for (const float side : {-5.0f, 5.0f}) {
    box({side, 1.5f, 0}, {0.2f, 3, 10});
    box({0, 1.5f, side}, {10, 3, 0.2f});
  }
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> room(-4.8f, 4.8f), small(0.1f, 0.5f);
  for (int64_t i = 0; i < state.range(0); ++i) {
    const Vec3 size(small(rng), small(rng), small(rng));
    if (i % 4 == 0) {
      Object& o = world.create_object("ball");
      o.transform().set_position({room(rng), size.y, room(rng)});
      o.add_component<SphereCollider>().radius = size.y * 0.5f;
    } else {
      box({room(rng), size.y * 0.5f + small(rng) * 2, room(rng)}, size);
    }
  }
  for (int i = 0; i < 50; ++i) physics.physics_step(world, 0.02f);
  time_rays(state, physics, 4.8f, 3);
}
BENCHMARK(BM_RaycastDenseRoom)->Arg(500)->Arg(5000);

}  // namespace
