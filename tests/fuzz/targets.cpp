#include "tests/fuzz/targets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

#include "app/app.h"
#include "app/scenario.h"
#include "backends/sqlite/sqlite_prefs.h"
#include "engine/core/build_config.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_reader.h"
#include "engine/prefs/memory_prefs.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::string_view text_of(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder of this process's own for files an input must be written to.
const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("morwick-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// A scene file as the game would read it, its prefab entries resolved against the shipped
// prefabs; built without waking (no game code runs), as the scene check does.
void scene_reader(const uint8_t* data, size_t size) {
  engine::set_log_quiet(true);
  engine::WorldDef def;
  def.content_dir = MORWICK_CONTENT_DIR;
  engine::World world(def);
  engine::MemoryPrefs prefs;
  world.set_prefs(&prefs);
  world.load_build_config();
  engine::read_scene_text(world, world.scenes().make_empty("fuzz"), text_of(data, size), "fuzz.json", false);
  engine::log_clear();
}

// The build file: scene list, layers, per-build settings.
void build_settings(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  if (auto build = engine::parse_build_config(text_of(data, size), "build.json", errors)) {
    // What the game reads from it.
    for (const char* path : {"store_url", "privacy_url", "share_prefix", "ads.fill_rate", "ads.load_delay_seconds",
                             "video_ads.game_id", "video_ads.test_mode", "window.pause_on_focus_loss", "render.scale"}) {
      (void)build->setting_text(path);
      (void)build->setting_number(path);
      (void)build->setting_bool(path);
    }
  }
}

// A store file as a start-up finds it: bytes in prefs.db, opened, read, written, saved.
void store_bytes(const uint8_t* data, size_t size) {
  engine::set_log_quiet(true);
  const fs::path dir = scratch() / "store";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.db", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                          static_cast<std::streamsize>(size));
  {
    engine::SqlitePrefs store(dir);
    for (const std::string& key : store.keys()) {
      (void)store.get_int(key);
      (void)store.get_float(key);
      (void)store.get_text(key);
    }
    store.set_int("coins", 1);
    store.save();
  }
  engine::log_clear();
}

// Steps that only wait are cut short: a script may ask for hours of frames, which is its
// right, not a fault worth a fuzzer's time. Screenshots would write where the input says.
bool runs_briefly(std::string_view script) {
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    if (line.starts_with("screenshot")) return false;
    for (std::string_view verb : {"wait", "frames", "realtime"}) {
      if (!line.starts_with(verb)) continue;
      const std::string number(line.substr(verb.size()));
      char* stop = nullptr;
      const double n = std::strtod(number.c_str(), &stop);
      if (!(n >= 0 && n <= (verb == "frames" ? 600 : 10))) return false;
    }
  }
  return true;
}

// A scenario script run against the real scenes, headless, on a fresh data folder.
void scenario(const uint8_t* data, size_t size) {
  const std::string_view script = text_of(data, size);
  if (!runs_briefly(script)) return;
  engine::set_log_quiet(true);
  const fs::path file = scratch() / "input.scenario";
  std::ofstream(file, std::ios::binary) << script;
  app::RunOptions o;
  o.headless = true;
  o.nosound = true;
  o.content_dir = MORWICK_CONTENT_DIR;
  o.data_dir = (scratch() / "data").string();
  fs::remove_all(o.data_dir);
  {
    app::Game game(o);
    app::run_scenario_file(game, file.string());
  }
  engine::log_clear();
}

}  // namespace

const std::vector<Target>& targets() {
  static const std::vector<Target> all = {
      {"scene_reader", scene_reader, {"scenes/*.json", "scenes/prefabs/*.json"}},
      {"scenario", scenario, {"tests/scenarios/*.scenario"}},
      {"build_settings", build_settings, {"config/*.json"}},
      {"store_bytes", store_bytes, {}},
  };
  return all;
}

const Target* find_target(const std::string& name) {
  for (const Target& t : targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace fuzz
