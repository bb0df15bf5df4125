#include "game/side/road_exit_notice.h"

#include "engine/core/clock.h"
#include "engine/data/registry.h"
#include "game/flow/level_manager.h"

MORWICK_COMPONENT(RoadExitNotice);

void RoadExitNotice::describe(engine::SchemaBuilder<RoadExitNotice>& s) {
  s.field("panel", &RoadExitNotice::panel).required().field("delay", &RoadExitNotice::delay).state("since", &RoadExitNotice::since);
}

void RoadExitNotice::on_frame() {
  const LevelManager* run = LevelManager::instance.get();
  // Past the finish the road ends: a run already won is not lost by running off its end.
  if (!run || !run->IsFall || run->Objectives <= 0 || panel->active_self()) return;
  since = since < 0 ? 0 : since + engine::delta_time();
  if (since >= delay) panel->set_active(true);
}
