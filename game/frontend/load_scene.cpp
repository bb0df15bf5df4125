#include "game/frontend/load_scene.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/ui/ui_rect.h"

MORWICK_COMPONENT(LoadScene);

namespace {
// The line's full width, in the options menu's canvas units.
constexpr float kFullWidth = 722;
}

void LoadScene::on_frame() {
  // The options menu starts the load before it sets `isLoading`.
  if (!isLoading || !async) return;
  if (auto* rect = lineBar->object().get_component<engine::UiRect>()) rect->size.x = async->progress() * kFullWidth;
}

engine::Routine LoadScene::_Start() {
  async = world().scenes().load_async(levelName);
  while (true) {
    if (async->done()) {
      isLoading = false;
      co_await *async;
      co_return;
    }
    co_await engine::next_frame();
  }
}

void LoadScene::describe(engine::SchemaBuilder<LoadScene>& s) {
  s.field("levelName", &LoadScene::levelName)
      .field("lineBar", &LoadScene::lineBar)
      .field("isLoading", &LoadScene::isLoading)
      .method("_Start", &LoadScene::_Start);
}
