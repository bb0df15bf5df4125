// A seeded bot plays the gameplay scene as a restless player would: it walks, looks about,
// presses whatever button is on screen, pauses, and now and then starts the level again.
// 10 minutes of play in CI; MORWICK_SOAK_MINUTES=N (scripts/soak) for longer. Pass: no crash
// and no sanitizer report; after every reload as many physics bodies, navigation agents and
// audio voices as after the first load; live heap flat after warm-up (its growth per hour of
// play is reported); and the same seed gives the same state at the same frame twice.
//
// Play time is frames × frame time: the level freezes behind its panels (time scale 0) until
// the bot closes them, and that waiting is play too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "app/app.h"
#include "engine/audio/audio_system.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORWICK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MORWICK_ASAN 1
#endif
#ifdef MORWICK_ASAN
// The address sanitizer's own count of live heap bytes (its header is not shipped with every
// compiler; the function is in its runtime).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr float kDt = 1.0f / 30;
constexpr int kFramesAMinute = 60 * 30;
constexpr int kSettleFrames = 30;  // after a load, before the counts are read

size_t live_heap_bytes() {
#ifdef MORWICK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

int soak_minutes() {
  const char* text = std::getenv("MORWICK_SOAK_MINUTES");
  const int minutes = text ? std::atoi(text) : 0;
  return minutes > 0 ? minutes : 10;
}

struct SoakCounts {
  size_t bodies = 0, agents = 0, voices = 0;
  bool operator==(const SoakCounts&) const = default;
};
std::string describe(const SoakCounts& c) {
  return std::to_string(c.bodies) + " bodies, " + std::to_string(c.agents) + " agents, " + std::to_string(c.voices) +
         " voices";
}

SoakCounts counts_of(engine::World& w) {
  SoakCounts c;
  if (auto* physics = w.find_system<engine::PhysicsWorld>()) {
    physics->flush();  // colliders reach the backend at the next step or query; none runs while frozen
    c.bodies = physics->backend().body_count();
  }
  if (auto* nav = w.find_system<engine::NavigationSystem>()) c.agents = nav->agent_count();
  if (auto* audio = w.find_system<engine::AudioSystem>()) c.voices = audio->mixer().voice_count();
  return c;
}

// Every object's name, active flag and pose, the clock and the scene: what the player could
// see, folded into one number (FNV-1a over the bytes).
uint64_t state_hash(engine::World& w) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  const double time = w.clock().time;
  mix(&time, sizeof time);
  w.each_object([&](engine::Object& o) {
    mix(o.name().data(), o.name().size());
    const bool active = o.active_in_hierarchy();
    mix(&active, sizeof active);
    const engine::Vec3 p = o.transform().position();
    const engine::Quat r = o.transform().rotation();
    mix(&p, sizeof p);
    mix(&r, sizeof r);
  });
  return h;
}

// The bot: one decision at a time, each lasting a random number of frames.
class SoakBot {
 public:
  explicit SoakBot(uint64_t seed) : random_(static_cast<std::mt19937::result_type>(seed)) {}

  // Runs one frame of play, deciding anew when the last decision has run out.
  void frame(app::Game& game) {
    engine::World& w = game.world();
    auto* input = w.find_system<engine::InputSystem>();
    if (input && --left_ <= 0) decide(w, *input);
    game.frame(kDt);
  }
  int reload_every() { return std::uniform_int_distribution<int>(kFramesAMinute / 2, 2 * kFramesAMinute)(random_); }

 private:
  void decide(engine::World& w, engine::InputSystem& input) {
    for (engine::Key k : held_) input.queue_key(k, false);
    held_.clear();
    if (dragging_) input.queue_pointer_button(engine::PointerButton::Left, false);
    dragging_ = false;
    left_ = std::uniform_int_distribution<int>(5, 60)(random_);
    const engine::Key walk_keys[] = {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D};
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0: case 1: case 2:  // walk, sometimes two keys at once
        held_.push_back(walk_keys[random_() % 4]);
        if (random_() % 3 == 0) held_.push_back(walk_keys[random_() % 4]);
        break;
      case 3: case 4: {  // look about: a drag over the right half of the screen
        const engine::Vec2 size = screen(w);
        engine::Vec2 at{size.x * (0.55f + 0.4f * unit()), size.y * (0.2f + 0.6f * unit())};
        input.queue_pointer_move(at);
        input.queue_pointer_button(engine::PointerButton::Left, true);
        dragging_ = true;
        at += engine::Vec2{(unit() - 0.5f) * 200, (unit() - 0.5f) * 100};
        input.queue_pointer_move(at);
        break;
      }
      case 5: case 6: case 7: press_a_button(w, input); left_ = 3; break;
      case 8: input.queue_key(engine::Key::Escape, true); held_.push_back(engine::Key::Escape); left_ = 2; break;
      default: break;  // stand still
    }
    for (engine::Key k : held_) input.queue_key(k, true);
  }
  // Presses, through the pointer, the middle of a button on screen (whatever lies on top of
  // it takes the press, as for a player).
  void press_a_button(engine::World& w, engine::InputSystem& input) {
    auto* ui = w.find_system<engine::UiSystem>();
    if (!ui) return;
    std::vector<engine::Rect> buttons;
    for (const engine::UiNode& node : ui->layout(w))
      if (node.selectable && dynamic_cast<engine::Button*>(node.selectable)) buttons.push_back(node.screen);
    if (buttons.empty()) return;
    const engine::Rect& r = buttons[random_() % buttons.size()];
    input.queue_pointer_move(r.center());
    input.queue_pointer_button(engine::PointerButton::Left, true);
    input.queue_frame_break();
    input.queue_pointer_button(engine::PointerButton::Left, false);
    ++presses;
  }
  engine::Vec2 screen(engine::World& w) {
    auto* ui = w.find_system<engine::UiSystem>();
    return ui ? ui->screen_size() : engine::Vec2{1280, 720};
  }
  float unit() { return std::uniform_real_distribution<float>(0, 1)(random_); }

  std::mt19937 random_;
  int left_ = 0;
  std::vector<engine::Key> held_;
  bool dragging_ = false;

 public:
  int presses = 0;
};

struct SoakResult {
  std::vector<uint64_t> hashes;  // one a minute of play
  std::vector<std::string> count_mismatches;
  std::vector<std::pair<double, size_t>> heap;  // (minutes of play, live bytes) after each reload's settle
  int reloads = 0, presses = 0, scene_changes = 0;
};

// Plays `minutes` of the gameplay scene with the bot seeded `seed`, in a fresh game state.
SoakResult soak(uint64_t seed, int minutes) {
  SoakResult out;
  engine::run_process_reset_hooks();
  app::RunOptions o;
  o.headless = true;
  o.nosound = true;
  o.temp_data = true;
  o.seed = seed;
  o.content_dir = testing_support::content_dir();
  app::Game game(o);
  SoakBot bot(seed);
  std::optional<SoakCounts> baseline;
  // The first load as the menus leave it; reloads as the level's own restart button makes
  // them (a load of the active scene at the end of the frame).
  auto load = [&](bool first) {
    if (first) game.enter_scene("gamePlay", 1, "easy");
    else game.world().scenes().load(game.world().scenes().active_index());
    // The counts are read standing still: a walk key held through the reload would have the
    // player's footsteps sounding, one voice more than a still first load.
    if (auto* input = game.world().find_system<engine::InputSystem>()) input->queue_release_all();
    for (int i = 0; i < kSettleFrames; ++i) game.frame(kDt);
    SoakCounts now = counts_of(game.world());
    // A one-shot the bot's last press started (a button's click on the persistent sound
    // service) may still be sounding, held by the listener's pause under the level's
    // instruction panel: heard out, it ends with its clip, a leaked voice never does.
    if (auto* audio = game.world().find_system<engine::AudioSystem>(); audio && baseline && now.voices > baseline->voices) {
      const bool paused = audio->paused();
      audio->set_paused(false);
      audio->mixer().advance(3.0);
      audio->set_paused(paused);
      now = counts_of(game.world());
    }
    if (!baseline) baseline = now;
    else if (!(now == *baseline))
      out.count_mismatches.push_back("reload " + std::to_string(out.reloads) + " (in " +
                                     game.world().scenes().active_name() + "): " + describe(now) + ", first load " +
                                     describe(*baseline));
  };
  load(true);
  const int total = minutes * kFramesAMinute;
  int next_reload = bot.reload_every();
  for (int frame = 0; frame < total; ++frame) {
    bot.frame(game);
    // A quit button, or a button that leaves for a menu: the player starts the game again
    // and goes back into the level (a fresh process state, so no load of the menus is left
    // pending to take the level away again).
    if (game.quit_requested() || game.world().scenes().active().name() != "gamePlay") {
      ++out.scene_changes;
      game.restart();
      load(true);
    }
    if (--next_reload <= 0) {
      ++out.reloads;
      load(false);
      out.heap.emplace_back(static_cast<double>(frame) / kFramesAMinute, live_heap_bytes());
      next_reload = bot.reload_every();
    }
    if ((frame + 1) % kFramesAMinute == 0) out.hashes.push_back(state_hash(game.world()));
  }
  out.presses = bot.presses;
  return out;
}

// Least-squares slope of live bytes against play time, in bytes per hour.
double growth_per_hour(const std::vector<std::pair<double, size_t>>& samples) {
  const size_t n = samples.size();
  if (n < 2) return 0;
  double mx = 0, my = 0;
  for (const auto& [x, y] : samples) mx += x, my += static_cast<double>(y);
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : samples) sxy += (x - mx) * (static_cast<double>(y) - my), sxx += (x - mx) * (x - mx);
  return sxx > 0 ? sxy / sxx * 60 : 0;
}

TEST(Soak, SeededBotPlaysTheLevelWithoutLeaksDriftOrLostObjects) {
  const int minutes = soak_minutes();
  const uint64_t seed = 20261224;
  engine::set_log_quiet(true);
  const SoakResult run = soak(seed, minutes);
  for (const std::string& m : run.count_mismatches) ADD_FAILURE() << m;
  EXPECT_GT(run.presses, minutes * 10) << "the bot should have pressed buttons";
  EXPECT_GE(run.reloads, minutes / 2);

  // Warm-up: the first reloads fill caches (clips, meshes, the log's ring).
  std::vector<std::pair<double, size_t>> after_warm_up;
  for (const auto& s : run.heap)
    if (s.first >= 2) after_warm_up.push_back(s);
  const double growth = growth_per_hour(after_warm_up);
  EXPECT_LT(growth, 16.0 * 1024 * 1024) << "live heap grows by " << growth / 1024 << " KiB an hour of play";

  // The same seed, the same play: a shorter second run must match frame for frame.
  const int again_minutes = std::min(minutes, 2);
  const SoakResult again = soak(seed, again_minutes);
  ASSERT_EQ(again.hashes.size(), static_cast<size_t>(again_minutes));
  for (int m = 0; m < again_minutes; ++m) EXPECT_EQ(again.hashes[m], run.hashes[m]) << "minute " << m + 1;

  RecordProperty("minutes_of_play", minutes);
  RecordProperty("reloads", run.reloads);
  RecordProperty("button_presses", run.presses);
  RecordProperty("scene_changes", run.scene_changes);
  RecordProperty("heap_growth_kib_per_hour", static_cast<int>(growth / 1024));
  RecordProperty("live_heap_kib_at_end", static_cast<int>(run.heap.empty() ? 0 : run.heap.back().second / 1024));
  engine::set_log_quiet(false);
  std::printf("soak: %d min of play, %d reloads, %d presses, %d scene changes, heap growth %.0f KiB/hour\n", minutes,
              run.reloads, run.presses, run.scene_changes, growth / 1024);
}

}  // namespace
