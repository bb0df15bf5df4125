// The whole headless frame of the gameplay scene as a player meets it (the level started, the
// clock running), and an idle frame over many disabled components. Figures only: each run
// times every frame on its own, so the median and the tail are the game's, not an average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/app.h"
#include "app/scenario.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60;

struct FrameTimes {
  std::vector<double> us;
  void report(benchmark::State& state) {
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
  }
};

template <typename Frame>
FrameTimes time_frames(Frame&& frame) {
  FrameTimes t;
  t.us.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const auto a = std::chrono::steady_clock::now();
    frame();
    const auto b = std::chrono::steady_clock::now();
    t.us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  return t;
}

size_t count_objects(const Object& o) {
  size_t n = 1;
  for (size_t i = 0; i < o.child_count(); ++i) n += count_objects(o.child(i));
  return n;
}

// Steps a scenario would take to bring the level into play: the start button pressed.
bool run_steps(app::Game& game, const std::string& steps) {
  const auto file = std::filesystem::temp_directory_path() / "morwick_game_bench.scenario";
  std::ofstream(file) << steps;
  const int code = app::run_scenario_file(game, file.string());
  std::filesystem::remove(file);
  return code == 0;
}

void BM_GameplayFrame(benchmark::State& state) {
  app::RunOptions options;
  options.headless = true;
  options.nosound = true;
  options.temp_data = true;
  options.content_dir = MORWICK_CONTENT_DIR;
  set_log_quiet(true);
  app::Game game(options);
  if (!game.enter_scene("gamePlay", 1, "easy") || !run_steps(game, "frames 1\nclick #start_button\nframes 60\n")) {
    set_log_quiet(false);
    state.SkipWithError("the gameplay scene did not start");
    return;
  }
  FrameTimes times;
  for (auto _ : state) times = time_frames([&] { game.frame(kStep); });
  set_log_quiet(false);
  times.report(state);
  const Scene& scene = game.world().scenes().active();
  size_t objects = 0;
  for (size_t i = 0; i < scene.root_count(); ++i) objects += count_objects(scene.root(i));
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_GameplayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

class Idle : public Component {
 public:
  void on_frame() override { benchmark::DoNotOptimize(this); }
};

// 10,000 objects whose one component is disabled: a paused crowd should cost next to nothing.
void BM_IdleFrame10000Disabled(benchmark::State& state) {
  World world;
  world.scenes().make_empty("bench");
  for (int i = 0; i < 10000; ++i) world.create_object("o").add_component<Idle>().set_enabled(false);
  world.frame(kStep);
  FrameTimes times;
  for (auto _ : state) times = time_frames([&] { world.frame(kStep); });
  times.report(state);
}
BENCHMARK(BM_IdleFrame10000Disabled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
