// Scenario steps of the player rig, each doing only what a player could do with the mouse and
// the keyboard:
//   `look PATH` turns the player (body and camera) to face an object, aiming at the centre of
//   its collider when it has one, so the look ray finds it;
//   `look X Y Z` turns the player to face a point;
//   `walk to PATH|X Z [within METRES]` holds the key bound to walking forward and steers toward
//   the place, as a player does with the mouse, until the player stands within METRES (0.3)
//   of it across the floor; then lets the key go. It never moves the player itself: a wall,
//   a shut door or a capture stops the walk, and the step fails saying where the player stands.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/scenario.h"
#include "engine/core/key.h"
#include "engine/core/log.h"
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

/// A finite number a float holds.
std::optional<float> finite(const std::string& s) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (s.empty() || !end || *end != '\0' || !std::isfinite(d) || std::abs(d) > 3.4e38) return std::nullopt;
  return static_cast<float>(d);
}

bool step_look(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "look PATH | look X Y Z";
  engine::Vec3 point;
  if (line.words.size() == 2) {
    engine::Object* target = app::object_at(run, line, line.words[1], "an object to look at");
    if (!target) return false;
    point = aim_point(*target);
  } else if (line.words.size() == 4) {
    const auto x = finite(line.words[1]), y = finite(line.words[2]), z = finite(line.words[3]);
    if (!x || !y || !z) return run.malformed(line, usage, "X, Y and Z are finite numbers a float holds");
    point = {*x, *y, *z};
  } else {
    return run.malformed(line, usage);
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

float across_floor(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A coordinate for a message, with no "-0.00" for a hair's breadth below zero.
float shown(float v) { return std::abs(v) < 0.005f ? 0.0f : v; }

bool step_walk(app::ScenarioRun& run, const app::ScenarioLine& line) {
  static const char* usage = "walk to PATH|X Z [within METRES]";
  const auto& w = line.words;
  if (w.size() < 3 || w[1] != "to") return run.malformed(line, usage);
  // The place: an object, or two numbers; then an optional "within METRES".
  size_t next = 3;
  engine::Vec3 place;
  const auto x = finite(w[2]);
  if (x && w.size() >= 4 && finite(w[3])) {
    place = {*x, 0, *finite(w[3])};
    next = 4;
  } else if (x) {
    return run.malformed(line, usage, "a place on the floor is two numbers, X and Z");
  } else {
    engine::Object* target = app::object_at(run, line, w[2], "a place to walk to");
    if (!target) return false;
    place = target->transform().position();
  }
  float within = 0.3f;
  if (w.size() == next + 2 && w[next] == "within") {
    const auto m = finite(w[next + 1]);
    if (!m || *m <= 0) return run.malformed(line, usage, "METRES is a number above 0");
    within = *m;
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
  const engine::Vec3 start = feet();
  // Twice the straight walk and a little: enough for a doorway's corner, not for a wall.
  const double speed = std::max(rig->walk_speed, 0.1f);
  const double allowed = across_floor(start, place) / speed * 2 + 2;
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

[[maybe_unused]] const bool kKitSteps = [] {
  app::register_step("look", step_look);
  app::register_step("walk", step_walk);
  return true;
}();

}  // namespace
