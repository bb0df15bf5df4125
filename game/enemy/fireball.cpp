/*
 * Caps the emitter's particle count at start, then each late frame copies the live particles out,
 * reshapes them and writes them back. The cap is also the divisor that turns a buffer index into
 * fade and spin direction.
 */
#include "game/enemy/fireball.h"

#include <cmath>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(Fireball);

void Fireball::describe(engine::SchemaBuilder<Fireball>& s) {
  s.field("curve", &Fireball::curve)
      .field("rotationSpeed", &Fireball::rotationSpeed)
      .state("_emitter", &Fireball::_emitter);
}

void Fireball::on_start() {
  _emitter = object().get_component<engine::ParticleEmitter>();
  // Rounded up so a fraction still gets a slot: 15 per second living 1.5 s gives 22.5, so 23.
  _emitter->max_particles = static_cast<int>(std::ceil(_emitter->emission_rate * _emitter->start_lifetime));
}

void Fireball::on_late_frame() {
  engine::ParticleEmitter& emitter = *_emitter;
  std::vector<engine::Particle>& particles = particles_;
  const int count = emitter.read_particles(particles);
  if (count == 0) return;
  const float max_count = static_cast<float>(emitter.max_particles);
  const float dt = engine::delta_time();
  for (int i = 0; i < count; ++i) {
    engine::Particle& p = particles[static_cast<size_t>(i)];
    const float age = 1 - p.remaining_lifetime / p.start_lifetime;
    p.size = curve.evaluate(age) * emitter.start_size;
    // With a cap of 30, index 15 gives 0.5 and spins negatively, while index 16 gives about 0.53
    // and spins positively.
    const float place = static_cast<float>(i) / max_count;
    const float v = place - std::floor(place);
    p.color = p.start_color;
    p.color.a = v;
    p.rotation += (v > 0.5f ? 1.0f : -1.0f) * rotationSpeed * dt / p.start_lifetime;
  }
  emitter.write_particles(particles);
}
