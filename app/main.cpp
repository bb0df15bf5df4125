// morwick: plays the game in a window (or headless), runs scenario scripts, checks scenes.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "app/clip.h"
#include "app/content.h"
#include "app/map.h"
#include "app/scenario.h"
#include "engine/core/log.h"
#include "engine/data/checker.h"

namespace {

// Taken before main runs, so the start-up time includes the static set-up of every module.
const auto kStarted = std::chrono::steady_clock::now();

// The time to the first frame, on the clock the bench scripts read too (the monotonic clock),
// so they can add what passed before this process reached its first line.
void report_first_frame() {
  const auto now = std::chrono::steady_clock::now();
  std::printf("startup: first frame %.1f ms after the program started (monotonic clock %.6f s)\n",
              std::chrono::duration<double, std::milli>(now - kStarted).count(),
              std::chrono::duration<double>(now.time_since_epoch()).count());
  // Output to a pipe is normally buffered in blocks, so without the flush a script reading it
  // could wait until the program ends.
  std::fflush(stdout);
}

// Reads and parses the build file, then lets check_build go through what it lists. Findings go to
// stderr and the summary line to stdout. Warnings alone still return 0; an unreadable or
// unparsable build file, or at least one reported problem, returns 1.
int run_check(const std::string& content_dir) {
  engine::set_log_quiet(true);
  std::vector<std::string> errors;
  const std::string build_file = (std::filesystem::path(content_dir) / "config" / "build.json").string();
  auto text = engine::read_text_file(build_file);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read the build file\n", build_file.c_str());
    return 1;
  }
  auto build = engine::parse_build_config(*text, build_file, errors);
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!build) return 1;
  const engine::CheckReport report = engine::check_build(content_dir, *build);
  for (const auto& p : report.problems) std::fprintf(stderr, "%s\n", p.text().c_str());
  for (const auto& w : report.warnings) std::fprintf(stderr, "warning: %s\n", w.text().c_str());
  std::printf("%d scenes, %d objects checked: %zu problem%s", report.scenes, report.objects, report.problems.size(),
              report.problems.size() == 1 ? "" : "s");
  if (!report.warnings.empty())
    std::printf(", %zu warning%s", report.warnings.size(), report.warnings.size() == 1 ? "" : "s");
  std::printf("\n");
  return report.problems.empty() ? 0 : 1;
}

// Owns the Game for the whole run, so the final save and the removal of a temporary folder happen
// when this returns, after the exit status has been worked out.
int play(app::RunOptions options, bool time_startup) {
  app::Game game(options);
  // A script takes over before start is called, so no scene has been loaded by then, and the frame
  // loop, start-up report and screenshot below are skipped.
  if (!options.script.empty()) return app::run_scenario_file(game, options.script);
  if (!game.start()) return 1;
  using clock = std::chrono::steady_clock;
  // Read after start has loaded the scene, which keeps the loading time out of the first frame's
  // dt.
  auto last = clock::now();
  // A negative frame count, the default, runs until the game asks to quit; 0 runs no frame at all.
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    float dt = options.dt;
    // Only a windowed run without --dt measures real time. Otherwise each frame advances by the
    // same options.dt, so 60 frames at the default 1/60 cover one second however long they take to
    // compute.
    if (!options.headless && !options.fixed_dt) {
      const auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    game.frame(dt);
    if (frame == 0 && time_startup) report_first_frame();
    // Tested after the frame, so the frame in which the game asks to quit is still completed.
    if (game.quit_requested()) break;
  }
  // Must come while game is alive, because the writer draws from its world. A failed screenshot
  // turns an otherwise good run into exit status 1.
  if (!options.screenshot.empty()) return app::write_screenshot(game.world(), options.screenshot) ? 0 : 1;
  return 0;
}

}  // namespace

// Parses the command line into the option structs, settles the content folder, hands over to a
// subcommand if one was given, and otherwise checks the remaining values and plays. Values refused
// by the checks written here return 2; content that cannot be found returns 1.
int main(int argc, char** argv) {
  CLI::App cli{"Morwick: escape the old woman's house before the time runs out."};
  cli.set_version_flag("--version", std::string("morwick ") + MORWICK_VERSION);
  app::RunOptions o;
  bool windowed = false;
  bool time_startup = false;
  std::string resolution;
  // Kept apart from o.dt so that a given --dt can be told from the default, even when both have
  // the same value; fixed_dt depends on that.
  std::optional<float> dt;
  cli.add_flag("--headless", o.headless, "Run without a window, on a virtual clock");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  cli.add_flag("--windowed", windowed, "Start in a window (the default)");
  cli.add_option("--resolution", resolution, "Window size, WIDTHxHEIGHT (default 1280x720)");
  cli.add_flag("--nosound", o.nosound, "Play without sound");
  cli.add_option("--scene", o.scene,
                 "Start in this scene (a name from the build list, or a scene file such as "
                 "samples/lamp/lamp.json), as the menus would have left it");
  cli.add_option("--level", o.level, "The level chosen on the level screen (with --scene)")->check(CLI::Range(1, 1000));
  cli.add_option("--mode", o.mode, "The difficulty chosen on the mode screen")->check(CLI::IsMember({"easy", "pro"}));
  cli.add_option("--script", o.script, "Run a scenario script and exit with its result")->check(CLI::ExistingFile);
  cli.add_option("--dt", dt, "Fixed frame time in seconds (default 1/60 headless)")->check(CLI::Range(0.0001, 1.0));
  // As text: a number type would take "-1" as the largest seed and cut one too long to fit.
  std::string seed;
  cli.add_option("--seed", seed, "Seed of the random numbers (0 to 18446744073709551615)");
  cli.add_option("--data-dir", o.data_dir, "Folder of the saved progress and settings");
  cli.add_flag("--temp-data", o.temp_data, "Keep saves in a fresh temporary folder, removed at exit");
  cli.add_option("--content", o.content_dir,
                 "Folder holding config/, scenes/ and assets/ (default: next to the program, its "
                 "prefix's share/morwick, or the source tree it was built from)");
  cli.add_option("--frames", o.frames, "Stop after this many frames");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this file");
  cli.add_flag("--time-startup", time_startup, "Print the time from the program's start to its first frame");
  CLI::App* check = cli.add_subcommand("check", "Check every scene of the build list and report each problem");
  app::MapOptions map;
  CLI::App* map_cmd = cli.add_subcommand("map", "Draw a top-down plan of a scene as a level starts into a PNG");
  map_cmd->add_option("--scene", map.scene, "The scene to draw (default gamePlay)");
  map_cmd->add_option("--level", map.level, "The level whose objects are switched on (default 1)");
  map_cmd->add_option("--size", map.size, "Width and height in pixels (default 1024)")->check(CLI::Range(256, 8192));
  map_cmd->add_flag("--list", map.list, "Also print what the plan shows (spawn, items, doors, paths, radii)");
  map_cmd->add_option("out", map.out, "The PNG file to write")->required();
  app::ClipOptions clip;
  CLI::App* clip_cmd = cli.add_subcommand("clip", "Render sound clips to WAV files and pictures, or list every clip's levels");
  clip_cmd->add_option("names", clip.names, "The clips to render (NAME.wav and NAME.png)");
  clip_cmd->add_option("--out", clip.out, "The folder to write them to (default: here)");
  clip_cmd->add_flag("--table", clip.table, "Print every clip's length, peak, RMS and seams as a Markdown table");
  // The macro returns from main on a parse error and also after --help or --version, so the code
  // below sees only arguments that passed the checks declared above.
  CLI11_PARSE(cli, argc, argv);

  // This comes before the subcommands are dispatched, so check, clip and map also end here when no
  // content is found.
  if (o.content_dir.empty()) {
    std::vector<std::string> built_in;
    if (std::string(MORWICK_CONTENT_DIR).size()) built_in.push_back(MORWICK_CONTENT_DIR);
    built_in.push_back(MORWICK_INSTALL_CONTENT_DIR);
    const app::ContentSearch search = app::find_content(app::content_candidates(app::executable_path(argv[0]), built_in));
    if (!search.found) {
      std::fprintf(stderr, "morwick: cannot find the game's content (config/build.json) in any of:\n");
      for (const auto& place : search.looked) std::fprintf(stderr, "  %s\n", place.c_str());
      std::fprintf(stderr, "give its folder with --content\n");
      return 1;
    }
    // The search has already tested this folder with holds_content, so only a folder given by hand
    // needs the test in the next branch.
    o.content_dir = *search.found;
  } else if (!app::holds_content(o.content_dir)) {
    // A folder named with --content is the only one considered: if it lacks the build file the
    // program stops and does not fall back to the search.
    std::fprintf(stderr, "--content: there is no config/build.json in '%s'\n", o.content_dir.c_str());
    return 2;
  }
  // A subcommand converts to true when it was present on the command line. Each returns its own
  // exit status, and the play options below are then neither checked nor applied.
  if (*check) return run_check(o.content_dir);
  if (*clip_cmd) return app::run_clip(clip);
  if (*map_cmd) return app::run_map(o, map);
  // The level and the mode are what the menus would have chosen on the way to a scene; from
  // the splash screen the player chooses them.
  if (o.scene.empty() && o.level) std::fprintf(stderr, "--level is ignored without --scene\n");
  if (o.scene.empty() && !o.mode.empty()) std::fprintf(stderr, "--mode is ignored without --scene\n");
  // With both --fullscreen and --windowed given, the window wins, whatever their order.
  if (windowed) o.fullscreen = false;
  if (dt) {
    // The range check lets a NaN through (every comparison with it is false).
    if (!std::isfinite(*dt)) {
      std::fprintf(stderr, "--dt: expected a number of seconds from 0.0001 to 1, found '%g'\n", static_cast<double>(*dt));
      return 2;
    }
    o.dt = *dt;
    o.fixed_dt = true;
  }
  if (!resolution.empty()) {
    int w = 0, h = 0;
    // Both numbers must be read, so 1920 alone is refused because sscanf returns 1. The limits are
    // inclusive: 160x120 is the smallest size accepted and 16384x16384 the largest.
    if (std::sscanf(resolution.c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120 || w > 16384 || h > 16384) {
      std::fprintf(stderr, "--resolution: expected WIDTHxHEIGHT such as 1280x720, found '%s'\n", resolution.c_str());
      return 2;
    }
    o.width = w;
    o.height = h;
  }
  if (!seed.empty()) {
    // strtoull sets errno only on failure and does not clear it on success, so a leftover ERANGE
    // would otherwise reject a good seed.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(seed.c_str(), &end, 10);
    // The digit test refuses what strtoull would accept, such as a sign or leading spaces. A value
    // one above the maximum, 18446744073709551616, consists of digits only and is caught by ERANGE
    // instead.
    if (seed.find_first_not_of("0123456789") != std::string::npos || *end != '\0' || errno == ERANGE) {
      std::fprintf(stderr, "--seed: expected a whole number from 0 to 18446744073709551615, found '%s'\n", seed.c_str());
      return 2;
    }
    o.seed = value;
  }
  // Set last, so a script runs without a window even when --fullscreen or --windowed was given.
  if (!o.script.empty()) o.headless = true;
  return play(o, time_startup);
}
