// Physics figures: a ray cast against a scene of 500 colliders, and a physics step with 40
// dynamic bodies among 500 static colliders.
#include <benchmark/benchmark.h>

#include <random>

#include "backends/bullet/bullet_backend.h"
#include "bench/physics/ray_timing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

// 500 static boxes and spheres of furniture size over a 40 m × 40 m floor.
struct Scene500 {
  // Binding `physics` from `world` in the initialiser list relies on `world` being declared first,
  // since members are built in declaration order; keep the two fields in that order.
  Scene500() : physics(install_bullet_physics(world)) {
    set_log_quiet(true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-20, 20), size(0.2f, 2.0f);
    Object& floor = world.create_object("floor");
    // A box 1 m thick centred at -0.5 puts the floor's top at y = 0.
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < 499; ++i) {
      Object& o = world.create_object("thing");
      // Draws inside braces run left to right, so the fixed seed gives the same sequence of
      // positions and sizes.
      o.transform().set_position({spread(rng), size(rng) * 0.5f, spread(rng)});
      // ±20 times 9 spans -180 to 180, so items face every way.
      o.transform().set_euler_angles({0, spread(rng) * 9, 0});
      o.set_layer(i % 7);
      // Of the 499 items, 125 become spheres and 374 boxes; the floor makes 500.
      if (i % 4 == 0) {
        o.add_component<SphereCollider>().radius = size(rng) * 0.5f;
      } else {
        o.add_component<BoxCollider>().size = {size(rng), size(rng), size(rng)};
      }
    }
    // A second of play first: the broadphase settles its trees as it does in a game.
    for (int i = 0; i < 50; ++i) physics.physics_step(world, 0.02f);
  }
  World world;
  PhysicsWorld& physics;
};

}  // namespace

// The rays are drawn before the loop, so random numbers cost no measured time. Not in the
// anonymous namespace, because other benches link to it through the header.
void time_rays(benchmark::State& state, engine::PhysicsWorld& physics, float spread_half, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> spread(-spread_half, spread_half), height(0.3f, 1.8f), angle(0, 6.2831853f);
  struct Ray {
    Vec3 origin, direction;
  };
  std::vector<Ray> rays(1024);
  for (Ray& r : rays) {
    const float a = angle(rng);
    // A ray sinks about 0.35 m over its 7 m, so one starting 0.3 m up can still meet the floor,
    // while one from 1.8 m cannot.
    r = {{spread(rng), height(rng), spread(rng)}, {std::sin(a), -0.05f, std::cos(a)}};
  }
  RaycastHit hit;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The mask wraps the index only because the count, 1024, is a power of two: cast 1024 takes
    // ray 0 again.
    const Ray& r = rays[i++ & 1023];
    hits += physics.raycast(r.origin, r.direction, hit, 7.0f) ? 1 : 0;
    benchmark::DoNotOptimize(hit.distance);
  }
  // `i` has counted every cast; the floor of 1 avoids dividing by zero.
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max<size_t>(i, 1));
}

namespace {

void BM_RaycastAgainst500Colliders(benchmark::State& state) {
  Scene500 scene;
  // Origins within ±18 stay 2 m inside the floor's edges.
  time_rays(state, scene.physics, 18, 11);
}
BENCHMARK(BM_RaycastAgainst500Colliders);

void BM_PhysicsStep40Dynamic500Static(benchmark::State& state) {
  Scene500 scene;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spread(-15, 15);
  std::vector<Object*> bodies;
  for (int i = 0; i < 40; ++i) {
    Object& o = scene.world.create_object("item");
    if (i % 2) {
      o.add_component<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    } else {
      o.add_component<SphereCollider>().radius = 0.2f;
    }
    o.add_component<RigidBody>();
    bodies.push_back(&o);
  }
  // Dropped again every 3 s so they are mostly moving, not asleep.
  auto drop = [&] {
    // Heights come out between 1.5 and 4.5 m. The generator carries on between drops, so each one
    // scatters the bodies differently.
    for (Object* o : bodies) {
      o->transform().set_position({spread(rng), 3.0f + spread(rng) * 0.1f, spread(rng)});
      o->get_component<RigidBody>()->set_velocity({0, 0, 0});
    }
  };
  drop();
  int steps = 0;
  for (auto _ : state) {
    scene.physics.physics_step(scene.world, 0.02f);
    // 150 steps of 0.02 s make 3 s; the pause keeps the repositioning out of the figure.
    if (++steps % 150 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PhysicsStep40Dynamic500Static)->Unit(benchmark::kMicrosecond);

}  // namespace
