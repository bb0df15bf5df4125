#pragma once
/// Particles: emitted at `emission_rate` a second from the object (in a cone of
/// `spread_angle` degrees about its up axis, at `start_speed`), each living `start_lifetime`
/// seconds with `start_size` and `start_color`, pulled by `gravity` (m/s² downward), at most
/// `max_particles` alive. Simulated on game time in the engine's step 7, headless too, and
/// drawn as camera-facing soft discs. Game code may read the live particles into a buffer,
/// change them and write them back (a burning ball shaping its flames).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float start_lifetime = 1;
  /// Seconds left; the particle dies at 0.
  float remaining_lifetime = 1;
  float start_size = 1;
  float size = 1;
  Color start_color = Color::white();
  Color color = Color::white();
  /// Degrees about the view axis.
  float rotation = 0;
};

class ParticleEmitter final : public Component {
 public:
  float emission_rate = 10;
  float start_lifetime = 2;
  float start_speed = 1;
  float start_size = 0.3f;
  Color start_color = Color::white();
  int max_particles = 100;
  float gravity = 0;
  float spread_angle = 25;
  bool looping = true;
  /// Seconds of emission of a system that does not loop.
  float duration = 5;
  bool play_on_start = true;
  /// Glowing (added to what is behind) rather than blended.
  bool additive = true;

  void play();
  /// Stops emitting; live particles run out unless `clear`.
  void stop(bool clear = false);
  bool is_playing() const { return playing_; }
  /// Emits `count` particles at once.
  void emit(int count);
  void clear() { particles_.clear(); }

  int particle_count() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Copies the live particles into `out` (resized to the count); returns the count.
  int read_particles(std::vector<Particle>& out) const;
  /// Replaces the live particles by `in` (the first `max_particles` of it).
  void write_particles(const std::vector<Particle>& in);

  /// Emits and moves the particles by `delta` seconds (the render system's update).
  void simulate(float delta);

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<ParticleEmitter>& s);

 private:
  void spawn();
  std::vector<Particle> particles_;
  float emit_debt_ = 0;
  float age_ = 0;
  bool playing_ = false;
};

}  // namespace engine
