// Scenario step of the player rig: `look PATH` turns the player (body and camera) to face an
// object, aiming at the centre of its collider when it has one, so the look ray finds it.
#include "app/scenario.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/kit/player_rig.h"
#include "engine/physics/collider.h"

namespace {

engine::Vec3 aim_point(engine::Object& o) {
  for (engine::Collider* c : o.get_components<engine::Collider>())
    if (c->is_live()) return o.transform().transform_point(c->center);
  return o.transform().position();
}

bool step_look(app::ScenarioRun& run, const app::ScenarioLine& line) {
  if (line.words.size() != 2) return run.malformed(line, "look PATH");
  engine::Object* target = app::object_at(run, line, line.words[1], "an object to look at");
  if (!target) return false;
  const engine::Vec3 point = aim_point(*target);
  if (auto* rig = run.world().find_object_of_type<engine::PlayerRig>()) {
    rig->look_at(point);
    return true;
  }
  if (engine::Object* camera = run.world().find_with_tag("MainCamera")) {
    camera->transform().look_at(point);
    return true;
  }
  return run.fail(line, "expected an active player rig or an object tagged MainCamera to turn, found neither");
}

[[maybe_unused]] const bool kKitSteps = (app::register_step("look", step_look), true);

}  // namespace
