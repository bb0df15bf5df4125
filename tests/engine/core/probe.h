/*
 * Turns hooks and named calls into "label:hook" text in one journal shared by all probes, so a
 * test can compare the order of calls across objects. The journal outlives each world, so tests
 * clear it before the part they check.
 */
#pragma once
// A component that records every hook it receives, for lifecycle and timing tests.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/schema.h"

namespace testing_support {

/// Shared journal of "name:hook" entries, in call order.
std::vector<std::string>& journal();

class Probe : public engine::Component {
 public:
  std::string label = "probe";
  int calls = 0;
  int frames = 0;
  int physics_steps = 0;

  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_start() override { note("start"); }
  void on_frame() override {
    ++frames;
    note("frame");
  }
  // Counted but not journalled, so physics steps never appear among the entries a test compares.
  void on_physics_step() override { ++physics_steps; }
  void on_late_frame() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }

  void Ping() {
    ++calls;
    note("Ping");
  }
  void Tick() { note("Tick"); }
  void StopAll() {
    note("StopAll");
    cancel_invokes();
  }

  static void describe(engine::SchemaBuilder<Probe>& s) {
    s.field("label", &Probe::label)
        .state("calls", &Probe::calls)
        .state("frames", &Probe::frames)
        .method("Ping", &Probe::Ping)
        .method("Tick", &Probe::Tick)
        .method("StopAll", &Probe::StopAll);
  }

  // Reads the label at the moment of the call, so changing it affects later entries only.
  void note(const char* hook) { journal().push_back(label + ":" + hook); }
};

}  // namespace testing_support
