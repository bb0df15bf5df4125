/*
 * Runs one routine from start to catch: wait for sight, then re-aim the agent at the target every
 * `repath_seconds`, and fall back to waiting when sight is lost or the path is only partial. The
 * outer loop ends only once `caught` is set.
 */
#include "samples/chase/chaser.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/physics/physics_world.h"

MORWICK_COMPONENT(Chaser);

void Chaser::describe(engine::SchemaBuilder<Chaser>& s) {
  s.field("target", &Chaser::target)
      .required()
      .field("agent", &Chaser::agent)
      .required()
      .field("walls", &Chaser::walls)
      .field("eye_height", &Chaser::eye_height)
      .field("repath_seconds", &Chaser::repath_seconds)
      .state("caught", &Chaser::caught)
      .state("sees", &Chaser::sees);
}

void Chaser::on_start() { start_routine(Hunt()); }

bool Chaser::can_see() const {
  const engine::Vec3 eye = transform().position() + engine::Vec3(0, eye_height, 0);
  return engine::line_of_sight(eye, *target, walls);
}

engine::Routine Chaser::Hunt() {
  while (!caught) {
    // Nothing happens until the target walks into view: asked once a frame.
    co_await engine::until([this] { return sees = can_see(); });
    engine::log_info("Chaser: sees {}", target->name());
    while (sees && !caught) {
      agent->set_destination(target->transform().position());
      co_await engine::seconds(repath_seconds);
      // Tested before `arrived()`, so reaching the end of a path that stops short is not taken for
      // a catch.
      if (agent->path_status() == engine::NavPathStatus::Partial) {
        engine::log_info("Chaser: {} is out of reach", target->name());
        break;
      }
      caught = agent->arrived();
      sees = can_see();
    }
    // Otherwise the agent would walk on to the last place it was sent.
    if (!caught) agent->reset_path();
  }
  engine::log_info("Chaser: caught {}", target->name());
}
