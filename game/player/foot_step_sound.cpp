#include "game/player/foot_step_sound.h"

#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"

MORWICK_COMPONENT(FootStepSound);

void FootStepSound::describe(engine::SchemaBuilder<FootStepSound>& s) {
  s.field("RayGo", &FootStepSound::RayGo)
      .required()
      .field("dist", &FootStepSound::dist)
      .field("clipsMetal", &FootStepSound::clipsMetal)
      .field("clipsTree", &FootStepSound::clipsTree)
      .field("clipsGrass", &FootStepSound::clipsGrass)
      .field("clipsDirt", &FootStepSound::clipsDirt)
      .field("clipsWater", &FootStepSound::clipsWater)
      .field("AS", &FootStepSound::AS)
      .required()
      .field("PitchWalk", &FootStepSound::PitchWalk)
      .field("PitchRun", &FootStepSound::PitchRun)
      .state("go", &FootStepSound::go)
      .state("go1", &FootStepSound::go1)
      .state("go2", &FootStepSound::go2)
      .state("go3", &FootStepSound::go3)
      .state("go4", &FootStepSound::go4)
      .state("hit", &FootStepSound::hit);
}

void FootStepSound::on_frame() {
  using engine::Key;
  const engine::InputSystem& in = engine::input();
  AS->pitch = in.key(Key::LeftShift) && in.key(Key::W) ? PitchRun : PitchWalk;
  if (!in.key(Key::W) && !in.key(Key::S) && !in.key(Key::A) && !in.key(Key::D)) {
    // Only the metal mark is cleared: a series on any other surface carries on after a pause.
    AS->clip = {};
    AS->stop();
    go = 0;
    return;
  }
  if (!engine::raycast(RayGo->transform().position(), {0, -1, 0}, hit, dist)) return;
  const engine::Object* floor = hit.object();
  using Clips = std::vector<engine::AssetRef<engine::AudioClip>>;
  struct Surface {
    const char* tag;
    int* mark;
    const Clips* clips;
  };
  const Surface surfaces[] = {{"Metal", &go, &clipsMetal},
                              {"Tree", &go1, &clipsTree},
                              {"Grass", &go2, &clipsGrass},
                              {"Dirt", &go3, &clipsDirt},
                              {"Water", &go4, &clipsWater}};
  const Surface* under = nullptr;
  for (const Surface& surface : surfaces)
    if (floor && floor->compare_tag(surface.tag)) under = &surface;
  if (!under) {
    AS->stop();
    for (const Surface& surface : surfaces) *surface.mark = 0;
    return;
  }
  step_on(*under->mark, *under->clips);
  for (const Surface& surface : surfaces)
    if (surface.mark != under->mark) *surface.mark = 0;
}

void FootStepSound::step_on(int& mark, const std::vector<engine::AssetRef<engine::AudioClip>>& clips) {
  if (mark == 0) {
    // A new surface: the last surface's step ends here (a source keeps sounding a clip that
    // is taken from it, so it is stopped too).
    AS->clip = {};
    AS->stop();
    mark = 1;
  }
  // A surface without clips is silent rather than an index into nothing.
  if (AS->is_playing() || clips.empty()) return;
  AS->clip = clips[static_cast<size_t>(engine::random().range(0, static_cast<int>(clips.size())))];
  AS->play();
}
