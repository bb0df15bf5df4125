#pragma once
// `morwick map`: a top-down plan of a scene as a level would start, drawn from the scene's own
// objects (colliders, doors, items, Morwick's paths and volumes) into a PNG.

#include <string>

#include "app/app.h"

namespace app {

struct MapOptions {
  std::string scene = "gamePlay";
  int level = 1;
  std::string out;
  int size = 1024;  // width and height in pixels
  bool list = false;  // also print what the plan shows, one thing a line
};

/// Builds the scene headless, switches on the level's own objects, draws the plan and writes
/// it. 0 on success; otherwise a message on stderr and 1 (bad arguments give 2).
int run_map(const RunOptions& base, const MapOptions& map);

}  // namespace app
