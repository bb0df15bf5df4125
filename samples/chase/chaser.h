#pragma once
// A hunter that waits until it can see its target, then walks after it on the navigation mesh
// and gives up the chase when it loses sight. The services of an enemy: a routine that waits on
// a condition (`until`), a line of sight through the walls' layers, and an agent that says when
// it has arrived and whether the way can be walked at all.

#include "engine/core/component.h"
#include "engine/core/layer.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/nav/nav_agent.h"

class Chaser : public engine::Component {
 public:
  static constexpr bool kSampleOnly = true;

  /// What it hunts (required).
  engine::Ref<engine::Object> target;
  /// The agent that walks it (required; on the same object).
  engine::Ref<engine::NavAgent> agent;
  /// Layers that block its sight.
  engine::LayerMask walls;
  /// Height of its eyes above its feet, metres.
  float eye_height = 1.5f;
  /// Seconds between fresh destinations while it chases.
  float repath_seconds = 0.25f;
  /// It has reached the target.
  bool caught = false;
  /// It can see the target now.
  bool sees = false;

  void on_start() override;
  /// Watch, chase, and watch again when the target is lost.
  engine::Routine Hunt();

  static void describe(engine::SchemaBuilder<Chaser>& s);

 private:
  bool can_see() const;
};
