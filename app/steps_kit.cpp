// Scenario step of the player rig: `look PATH` turns the player (body and camera) to face an
// object, aiming at the centre of its collider when it has one, so the look ray finds it;
// `look X Y Z` turns the player to face a point, as a player looks anywhere (down a corridor,
// into a corner) before walking there.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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

bool finite_number(const std::string& word, float& out) {
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value) ||
      std::fabs(value) > std::numeric_limits<float>::max())
    return false;
  out = static_cast<float>(value);
  return true;
}

bool step_look(app::ScenarioRun& run, const app::ScenarioLine& line) {
  engine::Vec3 point;
  if (line.words.size() == 4) {
    if (!finite_number(line.words[1], point.x) || !finite_number(line.words[2], point.y) ||
        !finite_number(line.words[3], point.z))
      return run.malformed(line, "look X Y Z", "X, Y and Z are finite numbers a float holds");
  } else if (line.words.size() == 2) {
    engine::Object* target = app::object_at(run, line, line.words[1], "an object to look at");
    if (!target) return false;
    point = aim_point(*target);
  } else {
    return run.malformed(line, "look PATH or look X Y Z");
  }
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
