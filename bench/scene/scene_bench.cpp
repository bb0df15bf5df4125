// Scene loads and memory: every scene of the build list from its file to its first frame
// (navigation built, start hooks run), and what the heap keeps after reloading the gameplay
// scene again and again. The build list is read from the content folder when the benchmarks
// are registered, so a new scene is measured without touching this file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_timing.h"
#include "engine/core/build_config.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60;
constexpr char kGameplay[] = "gamePlay";

// The level and mode the menus leave for the gameplay scene; the others are entered from the menus as they are.
bool enter(app::Game& game, const std::string& name) {
  if (name == kGameplay) return game.enter_scene(name, 1, "easy");
  return game.enter_scene(name, std::nullopt, "");
}

// What the physics of a scene holds, by kind: what a peer scene of the same size holds too.
struct PhysicsCounts {
  size_t static_colliders = 0;  // solid, with no body of their own: they never move
  size_t triggers = 0;
  size_t dynamic_bodies = 0;  // rigid bodies that the simulation moves
};
PhysicsCounts physics_counts(World& world) {
  PhysicsCounts n;
  for (const Collider* c : world.find_objects_of_type<Collider>()) {
    if (!c->enabled()) continue;
    if (c->is_trigger)
      ++n.triggers;
    else if (!c->object().get_component<RigidBody>())
      ++n.static_colliders;
  }
  for (const RigidBody* b : world.find_objects_of_type<RigidBody>()) n.dynamic_bodies += b->enabled() && !b->is_kinematic;
  return n;
}

// Each iteration is a fresh game (the store open, systems installed: not timed) that loads
// the scene and runs one frame; the time is that load and frame alone.
void scene_load(benchmark::State& state, const std::string& name) {
  set_log_quiet(true);
  std::vector<double> loads_ms;
  double nav_ms = 0;
  size_t objects = 0;
  PhysicsCounts physics;
  for (auto _ : state) {
    auto game = std::make_unique<app::Game>(bench::headless_options());
    const auto a = std::chrono::steady_clock::now();
    const bool entered = enter(*game, name);
    game->frame(kStep);
    const auto b = std::chrono::steady_clock::now();
    if (!entered) {
      state.SkipWithError(("the scene " + name + " did not load").c_str());
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(b - a).count();
    state.SetIterationTime(ms / 1000);
    loads_ms.push_back(ms);
    objects = bench::count_scene_objects(game->world());
    physics = physics_counts(game->world());
    const auto* nav = game->world().find_system<NavigationSystem>();
    nav_ms = nav && nav->has_mesh() ? nav->build_milliseconds() : 0;
  }
  set_log_quiet(false);
  if (loads_ms.empty()) return;
  std::sort(loads_ms.begin(), loads_ms.end());
  state.counters["median_ms"] = loads_ms[loads_ms.size() / 2];
  state.counters["max_ms"] = loads_ms.back();
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["nav_ms"] = nav_ms;
  state.counters["static_colliders"] = static_cast<double>(physics.static_colliders);
  state.counters["triggers"] = static_cast<double>(physics.triggers);
  state.counters["dynamic_bodies"] = static_cast<double>(physics.dynamic_bodies);
}

[[maybe_unused]] const bool kRegistersSceneLoads = [] {
  const std::string file = std::string(MORWICK_CONTENT_DIR) + "/config/build.json";
  const auto text = read_text_file(file);
  std::vector<std::string> errors;
  const auto build = text ? parse_build_config(*text, file, errors) : std::nullopt;
  if (!build) {
    std::fprintf(stderr, "scene benchmarks: cannot read the build list %s\n", file.c_str());
    return false;
  }
  for (const auto& scene : build->scenes)
    benchmark::RegisterBenchmark(("BM_SceneLoad/" + scene.name).c_str(),
                                 [name = scene.name](benchmark::State& s) { scene_load(s, name); })
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

// Bytes the program holds on the heap now, and its resident size.
struct Footprint {
  double heap_kb = 0;
  double rss_kb = 0;
};
Footprint footprint() {
  Footprint f;
  // Large blocks are mapped on their own and counted apart from the arenas; which blocks are
  // large depends on what was freed before, so only the sum is comparable between runs.
  const struct mallinfo2 m = mallinfo2();
  f.heap_kb = static_cast<double>(m.uordblks + m.hblkhd) / 1024;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) f.rss_kb = std::stod(line.substr(6));
  return f;
}

// The level started, then reloaded from its file 20 times (as replaying it does), each time
// started again and played a second. What the heap holds after the first reload is the
// baseline: growth after it is kept by something that outlives the scene. The log keeps its
// recent lines on purpose (up to a fixed count), so its share is measured apart: it is let go
// after each measurement and what it held is added up in `log_kb`.
void BM_GameplayReload20(benchmark::State& state) {
  app::Game game(bench::headless_options());
  if (!bench::start_gameplay_or_skip(state, game)) return;
  Footprint first, last;
  double worst_step_kb = 0, log_kb = 0;
  for (auto _ : state) {
    for (int reload = 1; reload <= 20; ++reload) {
      game.world().scenes().load(kGameplay);
      game.frame(kStep);  // the load is applied at the end of this frame
      if (game.world().scenes().active_name() != kGameplay || !bench::run_steps(game, bench::kStartSteps)) {
        state.SkipWithError("the gameplay scene did not start again after a reload");
        break;
      }
      const double with_log_kb = footprint().heap_kb;
      log_clear();
      const Footprint now = footprint();
      if (reload == 1) first = now;
      if (reload > 1) {
        worst_step_kb = std::max(worst_step_kb, now.heap_kb - last.heap_kb);
        log_kb += with_log_kb - now.heap_kb;
      }
      last = now;
    }
  }
  set_log_quiet(false);
  state.counters["heap_after_first_kb"] = first.heap_kb;
  state.counters["heap_growth_kb"] = last.heap_kb - first.heap_kb;
  state.counters["worst_reload_growth_kb"] = worst_step_kb;
  state.counters["log_kb"] = log_kb;
  state.counters["rss_after_first_kb"] = first.rss_kb;
  state.counters["rss_growth_kb"] = last.rss_kb - first.rss_kb;
}
BENCHMARK(BM_GameplayReload20)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the log holds when it is full: the lines a level start writes, repeated until the log
// keeps as many as it ever does.
void BM_LogFull(benchmark::State& state) {
  std::vector<std::string> lines;
  {
    app::Game game(bench::headless_options());
    log_clear();
    if (!bench::start_gameplay_or_skip(state, game)) return;
    for (const LogLine& l : log_lines()) lines.push_back(l.text);
  }
  if (lines.empty()) {
    set_log_quiet(false);
    state.SkipWithError("the level wrote no log lines to repeat");
    return;
  }
  double kb = 0;
  size_t kept = 0;
  for (auto _ : state) {
    log_clear();
    const double before = footprint().heap_kb;
    for (size_t i = 0; i < 250000; ++i) log(LogLevel::Info, lines[i % lines.size()]);
    kept = log_lines().size();
    kb = footprint().heap_kb - before;
  }
  log_clear();
  set_log_quiet(false);
  state.counters["lines_kept"] = static_cast<double>(kept);
  state.counters["heap_kb"] = kb;
  state.counters["level_start_lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_LogFull)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
