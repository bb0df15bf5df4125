// The whole headless frame of the gameplay scene as a player meets it (the level started, the
// clock running), and an idle frame over many disabled components. Figures only: each run
// times every frame on its own, so the median and the tail are the game's, not an average.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/frame_timing.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60;

using bench::FrameTimes;
using bench::headless_options;
using bench::run_steps;
using bench::time_frame;

void count_scene(benchmark::State& state, app::Game& game) {
  state.counters["objects"] = static_cast<double>(bench::count_scene_objects(game.world()));
}

// Rounds of the first night, each from its start (the start button pressed, a second of
// frames, then `after_start`), until 10,000 frames of play are timed. `before_frame(game, f)`
// runs untimed before frame f of a round; false stops the bench. Morwick catches the player
// some 25 s in when he stands still; the failed panel after that is not play (game time all but
// stops), so each catch ends a round and the game starts afresh (untimed).
template <class BeforeFrame>
void time_rounds(benchmark::State& state, const std::string& after_start, BeforeFrame&& before_frame) {
  set_log_quiet(true);
  app::Game game(headless_options());
  FrameTimes times;
  int rounds = 0;
  for (auto _ : state) {
    times.us.reserve(kFrames);
    times.allocations.reserve(kFrames);
    while (times.us.size() < static_cast<size_t>(kFrames)) {
      if (rounds > 0) game.restart();  // a fresh start: no ad or panel left over from the catch
      if (!game.enter_scene("gamePlay", 1, "easy") ||
          !run_steps(game, "frames 1\nclick #start_button\nframes 60\n" + after_start)) {
        set_log_quiet(false);
        state.SkipWithError("the gameplay scene did not start");
        return;
      }
      ++rounds;
      for (int f = 0; times.us.size() < static_cast<size_t>(kFrames) && game.world().clock().scale == 1.0f; ++f) {
        if (!before_frame(game, f)) {
          set_log_quiet(false);
          state.SkipWithError("a step between frames failed");
          return;
        }
        time_frame(times, [&] { game.frame(kStep); });
      }
    }
  }
  set_log_quiet(false);
  times.report(state);
  count_scene(state, game);
  state.counters["rounds"] = rounds;
}

// The first night played by a player who stands still.
void BM_GameplayFrame(benchmark::State& state) {
  time_rounds(state, "", [](app::Game&, int) { return true; });
}
BENCHMARK(BM_GameplayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first night with the player on the move: the forward key held from the start, and the
// player turned toward one end of the hall or the other every three seconds of play, so the
// player's body never comes to rest (the standing player's in BM_GameplayFrame sleeps).
void BM_GameplayFrameWalking(benchmark::State& state) {
  time_rounds(state, "key down W\n", [](app::Game& game, int f) {
    return f % 180 != 0 || run_steps(game, (f / 180) % 2 ? "look 0 1.6 -6\n" : "look 0 1.6 6\n");
  });
}
BENCHMARK(BM_GameplayFrameWalking)->Iterations(1)->Unit(benchmark::kMillisecond);

// The second night in Pro mode, without its clock: past the story cards the player knocks the
// hall's picture frame down, runs to the bedroom and hides under the bed while Morwick comes
// for the noise and walks her round; then 10,000 frames of her search, timed.
constexpr const char* kProHiding = R"(set LevelManager.Levels[1].isTimeBased false
frames 2
click #start_button
wait 12.6
teleport PlayerMain -0.5 0.05 -1.6
look #frames.hallframe
key down W
wait 0.8
key up W
frames 2
expect field PlayerMain.interactScript.frameSoundGot true
teleport PlayerMain -3.5 0.05 3.6
look #house.bed
frames 2
key tap H
frames 2
expect field PlayerMain.interactScript.PlayerisUnderbed true
)";

void BM_ProLevelFrame(benchmark::State& state) {
  set_log_quiet(true);
  app::Game game(headless_options());
  if (!game.enter_scene("gamePlay", 2, "pro") || !run_steps(game, kProHiding)) {
    set_log_quiet(false);
    state.SkipWithError("the Pro level did not come to the player hiding");
    return;
  }
  FrameTimes times;
  for (auto _ : state) times = bench::time_frames(kFrames, [&] { game.frame(kStep); });
  set_log_quiet(false);
  if (game.world().clock().scale != 1.0f) {
    state.SkipWithError("the hidden player was caught: these were not frames of play");
    return;
  }
  times.report(state);
  count_scene(state, game);
}
BENCHMARK(BM_ProLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  for (auto _ : state) times = bench::time_frames(kFrames, [&] { world.frame(kStep); });
  times.report(state);
}
BENCHMARK(BM_IdleFrame10000Disabled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
