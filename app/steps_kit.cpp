// Scenario step of the player rig: `look PATH` turns the player (body and camera) to face an
// object, aiming at the centre of its collider when it has one, so the look ray finds it;
// `look X Y Z` turns the player to face a point, as a player looks anywhere (down a corridor,
// into a corner) before walking there.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/scenario.h"
#include "engine/core/format.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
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

float across_floor(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A coordinate for a message, with no "-0.00" for a hair's breadth below zero.
float shown(float v) { return std::abs(v) < 0.005f ? 0.0f : v; }

// `walk to PATH|X Z [within METRES]` holds the key bound to walking forward and steers toward
// the place, as a player does with the mouse, until the player stands within METRES (0.3) of it
// across the floor; then lets the key go. It never moves the player itself: a wall, a shut door
// or a capture stops the walk, and the step fails saying where the player stands.
bool step_walk(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "walk to PATH|X Z [within METRES]";
  const auto& w = line.words;
  if (w.size() < 3 || w[1] != "to") return run.malformed(line, usage);
  // The place: an object, or two numbers; then an optional "within METRES".
  size_t next = 3;
  engine::Vec3 place{0, 0, 0};
  float x = 0, z = 0;
  if (finite_number(w[2], x)) {
    if (w.size() < 4 || !finite_number(w[3], z))
      return run.malformed(line, usage, "a place on the floor is two numbers, X and Z");
    place = {x, 0, z};
    next = 4;
  } else {
    engine::Object* target = app::object_at(run, line, w[2], "a place to walk to");
    if (!target) return false;
    place = target->transform().position();
  }
  float within = 0.3f;
  if (w.size() == next + 2 && w[next] == "within") {
    if (!finite_number(w[next + 1], within) || within <= 0)
      return run.malformed(line, usage, "METRES is a number above 0");
  } else if (w.size() != next) {
    return run.malformed(line, usage);
  }

  auto* rig = run.world().find_object_of_type<engine::PlayerRig>();
  if (!rig) return run.fail(line, "expected an active player rig to walk, found none");
  auto* in = run.world().find_system<engine::InputSystem>();
  if (!in) return run.fail(line, "no input is installed");
  engine::Key forward = in->bindings().key_of("forward");
  if (forward == engine::Key::None) forward = engine::Key::W;

  const auto feet = [&] { return rig->transform().position(); };
  // Twice the straight walk and a little: enough for a doorway's corner, not for a wall.
  const double speed = rig->walk_speed > 0.1f ? rig->walk_speed : 0.1;
  const double allowed = across_floor(feet(), place) / speed * 2 + 2;
  const double end = run.world().clock().time + allowed;
  const float dt = run.game().options().dt;
  const long budget = static_cast<long>(allowed / dt * 10) + 10;  // game time may crawl
  bool held = false;
  for (long i = 0; i < budget && run.world().clock().time < end; ++i) {
    const engine::Vec3 at = feet();
    if (across_floor(at, place) <= within) break;
    // Steer as the mouse would: turn left or right only, keeping the view's tilt.
    const float wanted = glm::degrees(std::atan2(place.x - at.x, place.z - at.z));
    float turn = std::fmod(wanted - rig->yaw(), 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    rig->add_look({turn, 0});
    if (!held) {
      in->queue_key(forward, true);
      held = true;
    }
    run.frames(1);
    if (run.failed()) return false;
  }
  if (held) {
    in->queue_key(forward, false);
    run.frames(1);  // the key is let go before the next step
  }
  const engine::Vec3 at = feet();
  const float short_by = across_floor(at, place);
  if (short_by > within + 0.1f)  // the frame that lets go may carry a few centimetres
    return run.fail(line, engine::format("expected the player to reach [{}, {}] within {} m in {:.1f} s of walking, "
                                         "found them stopped at [{:.2f}, {:.2f}], {:.2f} m short",
                                         place.x, place.z, within, allowed, shown(at.x), shown(at.z), short_by));
  return true;
}

[[maybe_unused]] const bool kWalkStep = (app::register_step("walk", step_walk), true);

}  // namespace
