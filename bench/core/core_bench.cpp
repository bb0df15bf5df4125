// Frame dispatch, delayed calls, routines and scene loading. Figures only; nothing here fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/scene_reader.h"

using namespace engine;

namespace {

class Empty : public Component {
 public:
  // Gives the body a use of `this` that the optimizer must respect, so the hook costs a real call
  // and nothing more.
  void on_frame() override { benchmark::DoNotOptimize(this); }
};

class Target : public Component {
 public:
  int calls = 0;
  void Tick() { ++calls; }
  // Suspends once, then ends; `t` is passed by value, so it lives in the coroutine frame across
  // the wait.
  Routine Sleep(double t) { co_await seconds(t); }
  static void describe(SchemaBuilder<Target>& s) { s.field("calls", &Target::calls).method("Tick", &Target::Tick); }
};

constexpr int kCount = 10000;

// Time passes with scale 0 here so only the dispatch is measured.
struct Population {
  World world;
  std::vector<Component*> components;
  Population() {
    world.scenes().make_empty("bench");
    for (int i = 0; i < kCount; ++i) components.push_back(&world.create_object("o").add_component<Empty>());
    world.clock().scale = 0;
    // This frame runs before any timing loop, so the cost of starting components stays out of the
    // figures.
    world.frame(0.016f);  // starts everything
  }
};

void FrameDispatch(benchmark::State& state) {
  Population p;
  for (auto _ : state) p.world.frame(0.016f);
  // Inverted rate: elapsed time / (iterations × kCount), in seconds. A 50 µs frame over 10,000
  // components gives 5e-9, printed as 5n.
  state.counters["ns_per_component"] = benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameDispatch)->Unit(benchmark::kMicrosecond);

// The same components walked by a plain loop calling the hook through the base class, as any
// engine must (the hook is virtual: the loop cannot know the concrete types).
void HandWrittenLoop(benchmark::State& state) {
  Population p;
  for (auto _ : state) {
    for (Component* c : p.components)
      if (c->is_live()) c->on_frame();
  }
  state.counters["ns_per_component"] = benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(HandWrittenLoop)->Unit(benchmark::kMicrosecond);

void DelayedCallsNoneDue(benchmark::State& state) {
  World world;
  world.scenes().make_empty("bench");
  auto& t = world.create_object("t").add_component<Target>();
  // Delays run from 1000 to 10999 s and no frame advances the clock, so each timed pass meets the
  // same 10,000 waiting calls.
  for (int i = 0; i < kCount; ++i) t.invoke("Tick", 1000.0f + static_cast<float>(i));
  for (auto _ : state) world.scheduler().run_due(world.clock().time);
}
BENCHMARK(DelayedCallsNoneDue)->Unit(benchmark::kMicrosecond);

void DelayedCallsAllDue(benchmark::State& state) {
  World world;
  world.scenes().make_empty("bench");
  auto& t = world.create_object("t").add_component<Target>();
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled with the timer paused, so every timed pass starts with 10,000 fresh calls; delay 0
    // makes them due although the clock stands still.
    for (int i = 0; i < kCount; ++i) t.invoke("Tick", 0);
    state.ResumeTiming();
    world.scheduler().run_due(world.clock().time);
  }
}
BENCHMARK(DelayedCallsAllDue)->Unit(benchmark::kMicrosecond);

void RoutinesNoneDue(benchmark::State& state) {
  World world;
  world.scenes().make_empty("bench");
  auto& t = world.create_object("t").add_component<Target>();
  // All 10,000 routines belong to one component and wait 1000 s on a clock that this loop never
  // moves.
  for (int i = 0; i < kCount; ++i) t.start_routine(t.Sleep(1000));
  for (auto _ : state) world.routines().run_due(world.clock());
}
BENCHMARK(RoutinesNoneDue)->Unit(benchmark::kMicrosecond);

void RoutinesAllDue(benchmark::State& state) {
  World world;
  world.scenes().make_empty("bench");
  auto& t = world.create_object("t").add_component<Target>();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kCount; ++i) t.start_routine(t.Sleep(0));
    // No `world.frame()` runs here, so the frame number is moved by hand, after the routines start
    // and before `run_due` looks at them.
    world.clock().frame += 1;  // every wait has ended
    state.ResumeTiming();
    world.routines().run_due(world.clock());
  }
}
BENCHMARK(RoutinesAllDue)->Unit(benchmark::kMicrosecond);

/// A 2,000-object scene: 200 rooms of 10 objects with a component each and references.
std::string generated_scene() {
  std::string s = "{ \"objects\": [\n";
  for (int r = 0; r < 200; ++r) {
    // Doubled braces are literal ones in the format string. The room's object and its `children`
    // array stay open until the nine things are written; room 3 stands at x = 15.
    s += engine::format("{{ \"id\": \"room{}\", \"name\": \"Room{}\", \"position\": [{}, 0, 0], \"children\": [\n", r, r, r * 5);
    for (int k = 0; k < 9; ++k) {
      // Ids join room and thing (`r3o8`), so they stay unique across rooms while names repeat. The
      // last thing, k = 8, gets no comma, as JSON allows none before `]`.
      s += engine::format(
          "  {{ \"id\": \"r{}o{}\", \"name\": \"Thing{}\", \"position\": [0, {}, 1], \"rotation\": [0, {}, 0], "
          "\"components\": [ {{ \"type\": \"BenchTarget\", \"calls\": {} }} ] }}{}\n",
          r, k, k, k, k * 10, k, k < 8 ? "," : "");
    }
    s += engine::format("] }}{}\n", r < 199 ? "," : "");
  }
  s += "] }\n";
  return s;
}

void SceneLoad2000(benchmark::State& state) {
  set_log_quiet(true);
  const auto dir = std::filesystem::temp_directory_path() / "morwick-bench-scene";
  std::filesystem::create_directories(dir / "config");
  std::filesystem::create_directories(dir / "scenes");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the world reads it.
  std::ofstream(dir / "scenes" / "big.json") << generated_scene();
  std::ofstream(dir / "config" / "build.json") << R"({"scenes": [{"name": "Big", "file": "scenes/big.json"}]})";
  WorldDef def;
  def.content_dir = dir.string();
  World world(def);
  // Must come before `load(0)`: index 0 refers to the scene listed in the `build.json` written
  // above.
  world.load_build_config();
  for (auto _ : state) {
    world.scenes().load(0);
    world.scenes().apply_pending();  // reads the file, builds and wakes every object
    world.frame(0.016f);             // the first frame: every start hook
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(SceneLoad2000)->Unit(benchmark::kMillisecond);

}  // namespace

using BenchTarget = Target;
// The alias gives the macro the name that `generated_scene()` writes as the component's `type`;
// the two must stay the same.
MORWICK_COMPONENT(BenchTarget);
