/*
 * Runs a pool of particles on the CPU. Play, which on_enable may call, starts the clock; each
 * simulate call then ages and moves the live particles, drops the dead and turns elapsed time into
 * spawns. Emit takes the same spawn path without needing play, so the cap holds there too.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(ParticleEmitter);

void ParticleEmitter::play() {
  playing_ = true;
  age_ = 0;
}

void ParticleEmitter::stop(bool clear_them) {
  playing_ = false;
  // Dropping the debt keeps a fraction of a particle owed from before the stop from counting after
  // the next play.
  emit_debt_ = 0;
  if (clear_them) particles_.clear();
}

void ParticleEmitter::emit(int count) {
  for (int i = 0; i < count; ++i) spawn();
}

void ParticleEmitter::spawn() {
  if (static_cast<int>(particles_.size()) >= std::max(max_particles, 0)) return;
  const Transform& t = transform();
  // A direction in the cone about the object's up axis.
  const float spread = std::clamp(spread_angle, 0.0f, 180.0f) * 3.14159265f / 180.0f;
  const float cos_max = std::cos(spread);
  // Even steps in height cover equal areas of a sphere, so directions do not crowd round the axis.
  // At 25 degrees z runs from about 0.906 to 1; at 180 it starts at -1, the whole sphere.
  const float z = cos_max + (1 - cos_max) * random().value();
  const float a = random().range(0.0f, 6.2831853f);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  const Vec3 local{r * std::cos(a), z, r * std::sin(a)};
  Particle p;
  p.position = t.position();
  p.velocity = t.rotation() * local * start_speed;
  p.start_lifetime = p.remaining_lifetime = std::max(start_lifetime, 1e-3f);
  p.start_size = p.size = start_size;
  p.start_color = p.color = start_color;
  particles_.push_back(p);
}

int ParticleEmitter::read_particles(std::vector<Particle>& out) const {
  out = particles_;
  return particle_count();
}

void ParticleEmitter::write_particles(const std::vector<Particle>& in) {
  // The cap counts dead entries too: with a cap of 100 and 120 given, 10 dead among the first 100
  // leave 90.
  const size_t n = std::min(in.size(), static_cast<size_t>(std::max(max_particles, 0)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  std::erase_if(particles_, [](const Particle& p) { return p.remaining_lifetime <= 0; });
}

void ParticleEmitter::simulate(float delta) {
  if (delta <= 0) return;
  for (Particle& p : particles_) {
    p.remaining_lifetime -= delta;
    p.velocity.y -= gravity * delta;
    p.position += p.velocity * delta;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remaining_lifetime <= 0; });
  if (!playing_) return;
  age_ += delta;
  if (!looping && age_ > duration) {
    playing_ = false;
    return;
  }
  // The fraction carries over between steps: 10 a second at 0.016 s adds 0.16, so the seventh step
  // spawns one and keeps 0.12.
  emit_debt_ += std::max(emission_rate, 0.0f) * delta;
  while (emit_debt_ >= 1) {
    emit_debt_ -= 1;
    spawn();
  }
}

void ParticleEmitter::on_enable() {
  if (auto* r = render_system()) r->add(*this);
  // Enabling again while still playing keeps the age, so a non-looping emitter goes on with what
  // is left of its duration.
  if (play_on_start && !playing_) play();
}

void ParticleEmitter::on_disable() {
  if (auto* r = render_system()) r->remove(*this);
}

void ParticleEmitter::describe(SchemaBuilder<ParticleEmitter>& s) {
  s.field("emission_rate", &ParticleEmitter::emission_rate)
      .field("start_lifetime", &ParticleEmitter::start_lifetime)
      .field("start_speed", &ParticleEmitter::start_speed)
      .field("start_size", &ParticleEmitter::start_size)
      .field("start_color", &ParticleEmitter::start_color)
      .field("max_particles", &ParticleEmitter::max_particles)
      .field("gravity", &ParticleEmitter::gravity)
      .field("spread_angle", &ParticleEmitter::spread_angle)
      .field("looping", &ParticleEmitter::looping)
      .field("duration", &ParticleEmitter::duration)
      .field("play_on_start", &ParticleEmitter::play_on_start)
      .field("additive", &ParticleEmitter::additive)
      .property<int>(
          "particle_count", [](const ParticleEmitter& p) { return p.particle_count(); }, {}, false)
      .method("play", &ParticleEmitter::play)
      .method("stop", &ParticleEmitter::stop)
      .method("emit", &ParticleEmitter::emit);
}

}  // namespace engine
