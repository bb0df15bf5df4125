// The rendered frame of the real gameplay scene (level 1 started, the player in the house) at
// 1280 × 720 offscreen, as the screenshots draw it: the player is walked to a fixed set of views
// (the hall, the living room, the kitchen, the bedroom, the hall by torchlight) and every frame
// is timed on its own, up to the end of its drawing (glFinish). Figures only.
//
//   LP_NUM_THREADS=2 build/release/bench/morwick_bench --benchmark_filter=RenderHouseViews
//
// `median_ms` and `p95_ms` cover every view (after its first three frames, which build the
// programs the view needs: `first_frames_max_ms` is the slowest of those; `load_frame_ms` is
// the level's very first frame, which builds the programs for the whole level); `<view>_ms` is each
// view's median. `cpu_ms` is the
// median processor time the process spent on a frame (all its threads: the game's and the
// rasteriser's): less swayed by other work on a shared machine, so the figure to compare two
// builds by. `submit_ms` is the median time of our thread before the wait for the end of
// drawing: gathering the frame, and llvmpipe's own work on the calling thread (checking state,
// running the vertex programs, binning triangles into tiles); the rest is the rasterisers'.
// The argument is the 3D view's fixed scale in percent (the UI is always full size),
// or 0 for the adaptive resolution (the player's default), which then reports the median scale
// it drew at (`scale`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "backends/gl/gl_renderer.h"
#include "bench/frame_timing.h"
#include "engine/comfort/comfort_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kFramesPerView = 30;

struct View {
  const char* name;
  const char* steps;  ///< scenario steps that bring the player there
};

// Where a player walks in the first minute, each looking into the room past its furniture.
const View kViews[] = {
    {"hall", "teleport #player 0 0.05 -4.6\nlook #house.mirror\n"},
    {"living", "teleport #player -2.2 0.05 -1.6\nlook House/Sofa\n"},
    {"kitchen", "teleport #player 2.2 0.05 -1.6\nlook House/KitchenCounter\n"},
    {"bedroom", "teleport #player -2.2 0.05 1.8\nlook House/Wardrobe\n"},
    {"torch", "teleport #player 0 0.05 4.5\nlook House/Lamps/HallLamp\nclick #torch_on\n"},
};

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_RenderHouseViews(benchmark::State& state) {
  app::Game game(bench::headless_options());
  const bool adaptive = state.range(0) == 0;
  if (!bench::start_gameplay_or_skip(state, game)) return;
  if (auto* comfort = game.world().find_system<ComfortSystem>()) {
    ComfortSettings settings = comfort->settings();
    settings.adaptive_resolution = adaptive;
    comfort->set(settings);
  }
  RenderSystem* render = game.world().find_system<RenderSystem>();
  auto* gl = render ? dynamic_cast<GlRenderer*>(render->renderer()) : nullptr;
  if (!gl) {
    set_log_quiet(false);
    state.SkipWithError("no offscreen OpenGL on this machine");
    return;
  }
  if (!adaptive) render->set_scene_scale(static_cast<float>(state.range(0)) / 100.0f);
  // The level's first frame (behind its briefing) builds what the level will need: timed apart.
  double load_frame_ms = 0;
  {
    game.frame(kStep);
    const auto a = std::chrono::steady_clock::now();
    render->render(game.world());
    gl->finish();
    load_frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  }
  // The adaptive resolution is given two seconds of play first, as a player's start would.
  if (adaptive) {
    if (!bench::run_steps(game, kViews[0].steps)) {
      set_log_quiet(false);
      state.SkipWithError("the first view could not be set up");
      return;
    }
    for (int i = 0; i < 120; ++i) {
      game.frame(kStep);
      render->render(game.world());
    }
  }
  std::vector<double> all, cpu, scales, submit;
  std::vector<std::vector<double>> per_view(std::size(kViews));
  int draws = 0, triangles = 0, lights = 0;
  double warm_max = 0;
  std::vector<double> view_warm_max(std::size(kViews), 0);
  for (auto _ : state) {
    for (size_t v = 0; v < std::size(kViews); ++v) {
      if (!bench::run_steps(game, kViews[v].steps)) {
        state.SkipWithError((std::string("the view '") + kViews[v].name + "' could not be set up").c_str());
        set_log_quiet(false);
        return;
      }
      for (int i = 0; i < kFramesPerView + 3; ++i) {
        game.frame(kStep);
        const double cpu_before = process_cpu_ms();
        const auto a = std::chrono::steady_clock::now();
        render->render(game.world());
        const auto handed = std::chrono::steady_clock::now();
        gl->finish();
        const auto b = std::chrono::steady_clock::now();
        if (i < 3) {  // the first frames of a view build its programs: timed apart
          warm_max = std::max(warm_max, std::chrono::duration<double, std::milli>(b - a).count());
          view_warm_max[v] = std::max(view_warm_max[v], std::chrono::duration<double, std::milli>(b - a).count());
          continue;
        }
        cpu.push_back(process_cpu_ms() - cpu_before);
        submit.push_back(std::chrono::duration<double, std::milli>(handed - a).count());
        scales.push_back(render->drawn_scale());
        const double ms = std::chrono::duration<double, std::milli>(b - a).count();
        all.push_back(ms);
        per_view[v].push_back(ms);
      }
      draws += gl->stats().draw_calls;
      triangles += gl->stats().triangles;
      lights += gl->stats().surface_lights;
    }
  }
  set_log_quiet(false);
  render->set_scene_scale(1);
  state.counters["median_ms"] = percentile(all, 0.5);
  state.counters["p95_ms"] = percentile(all, 0.95);
  state.counters["cpu_ms"] = percentile(cpu, 0.5);
  state.counters["submit_ms"] = percentile(submit, 0.5);
  state.counters["scale"] = percentile(scales, 0.5);
  state.counters["first_frames_max_ms"] = warm_max;
  state.counters["load_frame_ms"] = load_frame_ms;
  // The torch view's first frames: the torch is switched on there.
  state.counters["torch_on_ms"] = view_warm_max[std::size(kViews) - 1];
  for (size_t v = 0; v < std::size(kViews); ++v)
    state.counters[std::string(kViews[v].name) + "_ms"] = percentile(per_view[v], 0.5);
  const double views = static_cast<double>(state.iterations() * std::size(kViews));
  state.counters["draws"] = static_cast<double>(draws) / views;
  state.counters["triangles"] = static_cast<double>(triangles) / views;
  state.counters["lights_per_draw"] = static_cast<double>(lights) / std::max(1, draws);
  state.SetLabel(gl->device());
}
BENCHMARK(BM_RenderHouseViews)->Arg(100)->Arg(50)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
