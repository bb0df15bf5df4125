// Navigation figures on a 20 m × 20 m house of 10 rooms: building its mesh, a path query
// across it, and one agent's update.
#include <benchmark/benchmark.h>

#include "backends/bullet/bullet_backend.h"
#include "backends/detour/detour_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

// Two rows of five 4 m × 10 m rooms; every room has a 1.2 m door to the corridor-less
// neighbour on each side and to the room across, and a few pieces of furniture.
struct House {
  House() : nav(install_detour_navigation(world)) {
    set_log_quiet(true);
    install_bullet_physics(world);
    BuildConfig build;
    build.layers[0] = "Default";
    build.layers[6] = "Walkable";
    build.layers[7] = "Obstacle";
    world.set_build_config(build);
    settings = NavSettings::defaults(world.build());
    box({0, -0.1f, 0}, {20, 0.2f, 20}, 6);
    const float h = 2.5f, t = 0.2f;
    // Outer walls.
    box({0, h / 2, 10}, {20.4f, h, t}, 7);
    box({0, h / 2, -10}, {20.4f, h, t}, 7);
    box({10, h / 2, 0}, {t, h, 20}, 7);
    box({-10, h / 2, 0}, {t, h, 20}, 7);
    // The wall between the rows, with a door in every room.
    for (int i = 0; i < 5; ++i) {
      const float x0 = -10 + 4.0f * i;
      box({x0 + 0.7f, h / 2, 0}, {1.4f, h, t}, 7);
      box({x0 + 3.3f, h / 2, 0}, {1.4f, h, t}, 7);
    }
    // Walls between neighbouring rooms, a door in each.
    for (int i = 1; i < 5; ++i) {
      const float x = -10 + 4.0f * i;
      for (float side : {-1.0f, 1.0f}) {
        box({x, h / 2, side * 1.5f}, {t, h, 3}, 7);
        box({x, h / 2, side * 7.1f}, {t, h, 5.8f}, 7);
      }
    }
    // Furniture: a bed and a cupboard per room.
    for (int i = 0; i < 5; ++i)
      for (float side : {-1.0f, 1.0f}) {
        const float x0 = -10 + 4.0f * i;
        box({x0 + 1.2f, 0.3f, side * 8}, {1.6f, 0.6f, 2}, 7);
        box({x0 + 3.4f, 1.0f, side * 4}, {0.6f, 2, 1.2f}, 7);
      }
  }
  void box(Vec3 at, Vec3 size, int layer) {
    Object& o = world.create_object("part");
    o.set_layer(layer);
    o.transform().set_position(at);
    o.add_component<BoxCollider>().size = size;
  }
  World world;
  NavigationSystem& nav;
  NavSettings settings;
};

const Vec3 kFrom{-9, 0, -9.3f};
const Vec3 kTo{9, 0, 9.3f};

void BM_NavMeshBuildHouse(benchmark::State& state) {
  House house;
  for (auto _ : state) benchmark::DoNotOptimize(house.nav.build(house.settings));
  state.counters["polygons"] = house.nav.build_stats().polygons;
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossHouse(benchmark::State& state) {
  House house;
  house.nav.build(house.settings);
  std::vector<Vec3> corners;
  for (auto _ : state) {
    benchmark::DoNotOptimize(house.nav.find_path(kFrom, kTo, corners));
  }
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavPathAcrossHouse)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_NavAgentUpdate(benchmark::State& state) {
  House house;
  house.nav.build(house.settings);
  Object& walker = house.world.create_object("walker");
  walker.transform().set_position(kFrom);
  auto& agent = walker.add_component<NavAgent>();
  agent.speed = 3.5f;
  bool outward = true;
  agent.set_destination(kTo);
  for (auto _ : state) {
    house.nav.update(house.world, 1.0f / 60);
    if (!agent.has_path() && !agent.path_pending()) {
      state.PauseTiming();
      outward = !outward;
      agent.set_destination(outward ? kTo : kFrom);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NavAgentUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
