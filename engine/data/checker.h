#pragma once
/// The scene checker behind `morwick check`: loads every scene of the build list without
/// running any game code and reports every unresolved reference, unknown type, unknown field,
/// wrong value type, every required reference left unset, every binding or delayed call to a method that does not exist, and every
/// type that may be placed in only one scene of the build (`static constexpr bool
/// kOncePerBuild = true;` in the class) but is found in several, and every sample's component
/// (`static constexpr bool kSampleOnly = true;`) found in a scene of the build.

#include <string>
#include <vector>

#include "engine/core/build_config.h"
#include "engine/data/read_context.h"

namespace engine {

class World;
class Scene;

struct CheckReport {
  int scenes = 0;
  int objects = 0;
  std::vector<Problem> problems;
  /// Scene values that work but may not do what the author meant (the components' own
  /// `authoring_warnings`); they do not fail the check.
  std::vector<Problem> warnings;
};

/// Checks every scene of `build` found under `content_dir`.
CheckReport check_build(const std::string& content_dir, const BuildConfig& build);

/// Checks what is loaded in `scene` (bindings, delayed calls, required references); `file`
/// names it in messages.
void check_loaded_scene(Scene& scene, const std::string& file, std::vector<Problem>& problems);

}  // namespace engine
