/*
 * Takes the ads down first if asked, then loads the target scene.
 */
#include "game/flow/scene_link.h"

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "game/ads/admob_by_tarvel.h"

MORWICK_COMPONENT(SceneLink);

void SceneLink::Follow() {
  engine::SceneManager& scenes = world().scenes();
  // Without a registered ad component the removal is skipped and the scene still changes.
  if (clear_ads && admobByTarvel::instance) {
    admobByTarvel::instance->RemoveBanner_Admob();
    admobByTarvel::instance->RemoveNativeAds_Admob();
  }
  if (!scene.empty())
    scenes.load(scene);
  else
    scenes.load(build_index < 0 ? scenes.active_index() : build_index);
}
