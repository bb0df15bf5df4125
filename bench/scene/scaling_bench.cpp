// How the headless gameplay frame grows with what the house holds: copies of its props, agents
// wandering the navigation mesh, point lights. Each case starts the level as a player would,
// adds its load, settles for a second and times every frame of the next 5,000.
#include <benchmark/benchmark.h>

#include <string>

#include "backends/gl/gl_renderer.h"
#include "bench/frame_timing.h"
#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "engine/kit/player_rig.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

constexpr int kFrames = 5000;
constexpr float kStep = 1.0f / 60;

// The house's props: its furniture, pictures and loose items, as the gameplay scene places them.
constexpr const char* kPropPrefabs[] = {"prefabs/house_furniture.json", "prefabs/picture_frames.json",
                                        "prefabs/house_items.json"};

// Where the player stands: the middle of the house's walkable floor.
Vec3 player_position(World& world) {
  if (auto* rig = world.find_object_of_type<PlayerRig>()) return rig->transform().position();
  return {0, 0, 0};
}

void run_case(benchmark::State& state, app::Game& game) {
  for (int i = 0; i < 60; ++i) game.frame(kStep);
  bench::FrameTimes times;
  for (auto _ : state) times = bench::time_frames(kFrames, [&] { game.frame(kStep); });
  set_log_quiet(false);
  times.report(state);
  state.counters["objects"] = static_cast<double>(bench::count_scene_objects(game.world()));
}

// Props times N: N-1 more copies of the house's props, each set beside the house (out of the
// player's and Morwick's way, so the level plays as before), every copy with its bodies,
// sounds and scripts.
void BM_FrameProps(benchmark::State& state) {
  app::Game game(bench::headless_options());
  if (!bench::start_gameplay_or_skip(state, game)) return;
  const size_t before = bench::count_scene_objects(game.world());
  for (int copy = 1; copy < state.range(0); ++copy) {
    for (const char* prefab : kPropPrefabs) {
      Object* root = instantiate_prefab(game.world(), prefab);
      if (!root) {
        set_log_quiet(false);
        state.SkipWithError((std::string("cannot place the props of ") + prefab).c_str());
        return;
      }
      root->transform().set_position(root->transform().position() + Vec3{60.0f * static_cast<float>(copy), 0, 0});
    }
  }
  state.counters["added_objects"] = static_cast<double>(bench::count_scene_objects(game.world()) - before);
  state.counters["mesh_views"] = static_cast<double>(game.world().find_objects_of_type<MeshView>().size());
  run_case(state, game);
}
BENCHMARK(BM_FrameProps)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

// Walks its agent to one random point of the mesh after another.
class Wander : public Component {
 public:
  Vec3 centre{0, 0, 0};
  void on_frame() override {
    auto* agent = object().get_component<NavAgent>();
    if (agent->has_destination() && !agent->arrived()) return;
    const auto* nav = world().find_system<NavigationSystem>();
    Vec3 goal;
    if (nav->sample_position(centre + Vec3{world().random().range(-12.0f, 12.0f), 0, world().random().range(-12.0f, 12.0f)},
                             3.0f, goal))
      agent->set_destination(goal);
  }
};

// 1, 10 or 100 agents on the house's mesh besides Morwick, each wandering from point to point.
void BM_FrameAgents(benchmark::State& state) {
  app::Game game(bench::headless_options());
  if (!bench::start_gameplay_or_skip(state, game)) return;
  const auto* nav = game.world().find_system<NavigationSystem>();
  if (!nav || !nav->has_mesh()) {
    set_log_quiet(false);
    state.SkipWithError("the gameplay scene has no navigation mesh");
    return;
  }
  const Vec3 centre = player_position(game.world());
  int placed = 0;
  for (int tries = 0; placed < state.range(0) && tries < 100 * state.range(0); ++tries) {
    Vec3 at;
    const Vec3 guess = centre + Vec3{game.world().random().range(-12.0f, 12.0f), 0, game.world().random().range(-12.0f, 12.0f)};
    if (!nav->sample_position(guess, 3.0f, at)) continue;
    Object& o = game.world().create_object("wanderer");
    o.transform().set_position(at);
    o.add_component<NavAgent>();
    o.add_component<Wander>().centre = centre;
    ++placed;
  }
  state.counters["agents"] = placed;
  run_case(state, game);
  // Morwick's own agent is among them; an agent the crowd has no room for stands off the mesh.
  size_t on_mesh = 0, walking = 0;
  for (auto* agent : game.world().find_objects_of_type<NavAgent>()) {
    on_mesh += agent->on_mesh() ? 1 : 0;
    walking += agent->has_path() ? 1 : 0;
  }
  state.counters["agents_on_mesh"] = static_cast<double>(on_mesh);
  state.counters["agents_with_a_path"] = static_cast<double>(walking);
}
BENCHMARK(BM_FrameAgents)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// `count` point lights about the player, on top of the scene's own lamps and torch.
void add_lights(World& world, int64_t count) {
  const Vec3 centre = player_position(world);
  for (int64_t i = 0; i < count; ++i) {
    Object& o = world.create_object("bench lamp");
    o.transform().set_position(centre + Vec3{world.random().range(-10.0f, 10.0f), 2.5f, world.random().range(-10.0f, 10.0f)});
    auto& light = o.add_component<Light>();
    light.type = LightType::Point;
    light.range = 6;
  }
}

// 1, 8 or 32 point lights added: the headless frame (what the lights cost the game's side).
void BM_FrameLights(benchmark::State& state) {
  app::Game game(bench::headless_options());
  if (!bench::start_gameplay_or_skip(state, game)) return;
  add_lights(game.world(), state.range(0));
  state.counters["lights"] = static_cast<double>(game.world().find_objects_of_type<Light>().size());
  run_case(state, game);
}
BENCHMARK(BM_FrameLights)->Arg(1)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same lights drawn: the gameplay scene at 1280 x 720 from the player's eyes, offscreen,
// each frame waited for (run with LP_NUM_THREADS=2 for the two-thread software figure).
void BM_RenderLights(benchmark::State& state) {
  app::Game game(bench::headless_options());
  if (!bench::start_gameplay_or_skip(state, game)) return;
  RenderSystem* rs = render_system();
  auto* gl = rs ? dynamic_cast<GlRenderer*>(rs->renderer()) : nullptr;
  set_log_quiet(false);
  if (!gl) {
    state.SkipWithError("no offscreen OpenGL on this machine");
    return;
  }
  add_lights(game.world(), state.range(0));
  game.frame(kStep);
  rs->render(game.world());  // shaders compiled and buffers filled before the timing
  gl->finish();
  for (auto _ : state) {
    rs->render(game.world());
    gl->finish();
  }
  state.counters["lights"] = static_cast<double>(game.world().find_objects_of_type<Light>().size());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(gl->device());
}
BENCHMARK(BM_RenderLights)->Arg(1)->Arg(8)->Arg(32)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
