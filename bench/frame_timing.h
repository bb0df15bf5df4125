#pragma once
// Frame timing for the benchmarks that run the real game: each frame timed on its own, so the
// median and the tail are the game's, not an average; and the steps that bring a scene into
// play as a player would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/scenario.h"
#include "bench/game/allocation_count.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace bench {

/// Per-frame times in microseconds and the allocations made in each frame; `report` sets
/// median_us, p99_us, max_us, allocs_median and allocs_p99. With MORWICK_BENCH_FRAMES=FILE it
/// also writes every frame (index, µs, allocations) to FILE, to see when the slow ones come.
struct FrameTimes {
  std::vector<double> us;
  std::vector<double> allocations;
  void report(benchmark::State& state) {
    if (us.empty()) return;
    if (const char* dump = std::getenv("MORWICK_BENCH_FRAMES")) {
      std::ofstream out(dump);
      for (size_t i = 0; i < us.size(); ++i) out << i << ' ' << us[i] << ' ' << allocations[i] << '\n';
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    std::sort(allocations.begin(), allocations.end());
    state.counters["allocs_median"] = allocations[allocations.size() / 2];
    state.counters["allocs_p99"] = allocations[allocations.size() * 99 / 100];
  }
};

/// Times one call of `frame`, with the allocations made in it.
template <typename Frame>
void time_frame(FrameTimes& t, Frame&& frame) {
  const uint64_t before = allocations();
  const auto a = std::chrono::steady_clock::now();
  frame();
  const auto b = std::chrono::steady_clock::now();
  t.us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  t.allocations.push_back(static_cast<double>(allocations() - before));
}

/// Runs `frame` `count` times, timing each call.
template <typename Frame>
FrameTimes time_frames(int count, Frame&& frame) {
  FrameTimes t;
  t.us.reserve(static_cast<size_t>(count));
  t.allocations.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) time_frame(t, frame);
  return t;
}

/// Objects in `o`'s subtree, `o` included.
inline size_t count_objects(const engine::Object& o) {
  size_t n = 1;
  for (size_t i = 0; i < o.child_count(); ++i) n += count_objects(o.child(i));
  return n;
}

/// Objects of the active scene.
inline size_t count_scene_objects(engine::World& world) {
  const engine::Scene& scene = world.scenes().active();
  size_t n = 0;
  for (size_t i = 0; i < scene.root_count(); ++i) n += count_objects(scene.root(i));
  return n;
}

/// The options of a headless, silent run on throwaway data with the source tree's content.
inline app::RunOptions headless_options() {
  app::RunOptions options;
  options.headless = true;
  options.nosound = true;
  options.temp_data = true;
  options.content_dir = MORWICK_CONTENT_DIR;
  return options;
}

/// Runs scenario steps (the start button pressed, frames waited) on `game`; false when one fails.
inline bool run_steps(app::Game& game, const std::string& steps) {
  const auto file = std::filesystem::temp_directory_path() / ("morwick_bench_steps_" + std::to_string(::getpid()) + ".scenario");
  std::ofstream(file) << steps;
  const int code = app::run_scenario_file(game, file.string());
  std::filesystem::remove(file);
  return code == 0;
}

/// What a player does to bring a loaded level into play: press start, then a second passes.
inline constexpr char kStartSteps[] = "frames 1\nclick #start_button\nframes 60\n";

/// The gameplay scene entered at level 1, easy, and brought into play.
inline bool start_gameplay(app::Game& game) { return game.enter_scene("gamePlay", 1, "easy") && run_steps(game, kStartSteps); }

/// `start_gameplay` with the log kept quiet; on failure the benchmark is skipped with a reason
/// and the log speaks again. The caller turns the log back on after its timing.
inline bool start_gameplay_or_skip(benchmark::State& state, app::Game& game) {
  engine::set_log_quiet(true);
  if (start_gameplay(game)) return true;
  engine::set_log_quiet(false);
  state.SkipWithError("the gameplay scene did not start");
  return false;
}

}  // namespace bench
