/*
 * Follows the same steps as ParticleEmitter on a list of its own, so a change to one does not
 * reach the other. Simulate does the work: it moves and culls the live particles even after stop,
 * and spawns new ones only while playing.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(ParticleSystem);

// Resets the age but leaves live particles alone; called midway, it gives a non-looping system its
// full duration again.
void ParticleSystem::play() {
  playing_ = true;
  age_ = 0;
}

void ParticleSystem::stop(bool clear_them) {
  playing_ = false;
  emit_debt_ = 0;
  if (clear_them) particles_.clear();
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
  // At the cap the request is dropped, not queued; a negative cap counts as 0.
  if (static_cast<int>(particles_.size()) >= std::max(max_particles, 0)) return;
  const Transform& t = transform();
  // A direction in the cone about the object's up axis.
  const float spread = std::clamp(spread_angle, 0.0f, 180.0f) * 3.14159265f / 180.0f;
  const float cos_max = std::cos(spread);
  const float z = cos_max + (1 - cos_max) * random().value();
  const float a = random().range(0.0f, 6.2831853f);
  // Rounding could push z * z just past 1, and the root of a negative number would put NaN into
  // the velocity.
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

int ParticleSystem::read_particles(std::vector<Particle>& out) const {
  out = particles_;
  return particle_count();
}

void ParticleSystem::write_particles(const std::vector<Particle>& in) {
  const size_t n = std::min(in.size(), static_cast<size_t>(std::max(max_particles, 0)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  std::erase_if(particles_, [](const Particle& p) { return p.remaining_lifetime <= 0; });
}

void ParticleSystem::simulate(float delta) {
  if (delta <= 0) return;
  for (Particle& p : particles_) {
    p.remaining_lifetime -= delta;
    // Velocity changes before position, so gravity already bends the path in this step.
    p.velocity.y -= gravity * delta;
    p.position += p.velocity * delta;
  }
  // Done before spawning, so the dead free their places under the cap in the same step. New
  // particles first move on the next one.
  std::erase_if(particles_, [](const Particle& p) { return p.remaining_lifetime <= 0; });
  if (!playing_) return;
  age_ += delta;
  if (!looping && age_ > duration) {
    playing_ = false;
    return;
  }
  emit_debt_ += std::max(emission_rate, 0.0f) * delta;
  // A rate of 25 over 0.1 s adds 2.5: two spawns, 0.5 kept. The debt is paid even when spawn
  // refuses at the cap, so no burst follows once there is room.
  while (emit_debt_ >= 1) {
    emit_debt_ -= 1;
    spawn();
  }
}

void ParticleSystem::on_enable() {
  if (auto* r = render_system()) r->add(*this);
  if (play_on_start && !playing_) play();
}

// Leaves the particles, the age and the playing state as they are.
void ParticleSystem::on_disable() {
  if (auto* r = render_system()) r->remove(*this);
}

void ParticleSystem::describe(SchemaBuilder<ParticleSystem>& s) {
  s.field("emission_rate", &ParticleSystem::emission_rate)
      .field("start_lifetime", &ParticleSystem::start_lifetime)
      .field("start_speed", &ParticleSystem::start_speed)
      .field("start_size", &ParticleSystem::start_size)
      .field("start_color", &ParticleSystem::start_color)
      .field("max_particles", &ParticleSystem::max_particles)
      .field("gravity", &ParticleSystem::gravity)
      .field("spread_angle", &ParticleSystem::spread_angle)
      .field("looping", &ParticleSystem::looping)
      .field("duration", &ParticleSystem::duration)
      .field("play_on_start", &ParticleSystem::play_on_start)
      .field("additive", &ParticleSystem::additive)
      .property<int>(
          "particle_count", [](const ParticleSystem& p) { return p.particle_count(); }, {}, false)
      .method("play", &ParticleSystem::play)
      .method("stop", &ParticleSystem::stop)
      .method("emit", &ParticleSystem::emit);
}

}  // namespace engine
