#pragma once
// Shapes a particle emitter's flames into a burning ball: after every frame's updates each live
// particle is sized along `curve` over its life, faded by its place in the buffer, and spun one
// way or the other by that same place.

#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/render/particle_emitter.h"

class Fireball final : public engine::Component {
 public:
  /// The emitter on the same object, looked up at start.
  engine::Ref<engine::ParticleEmitter> _emitter;
  /// Size factor over a particle's age (0 born, 1 expired), times the emitter's start size.
  engine::Curve curve;
  /// Spin rate factor (particle rotation is in degrees).
  float rotationSpeed = 0;

  /// Takes the emitter and bounds its particles to what it can have alive at once.
  void on_start() override;
  /// Shapes the live particles of this frame.
  void on_late_frame() override;

  static void describe(engine::SchemaBuilder<Fireball>& s);

 private:
  std::vector<engine::Particle> particles_;  // this frame's, kept: it is read every frame
};
