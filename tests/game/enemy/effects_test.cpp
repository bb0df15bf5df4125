// The fireball's particle shaping, the health record's side weapons, and the debug markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/curve.h"
#include "engine/core/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/image.h"
#include "game/enemy/draw_gizmos.h"
#include "game/enemy/fireball.h"
#include "game/enemy/morwick_gait.h"
#include "game/enemy/round_start.h"
#include "game/enemy/spatial_sound.h"
#include "tests/game/enemy/enemy_fixture.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::EnemyHouse;
using testing_support::logged_since;
using testing_support::TestWorld;

TEST(Curve, BlendsBetweenKeysAndHoldsBeyondThem) {
  Curve c{{{0, 0.5f}, {0.25f, 1}, {1, 0}}};
  struct Case {
    float t, value;
  } cases[] = {{-1, 0.5f}, {0, 0.5f}, {0.125f, 0.75f}, {0.25f, 1}, {0.625f, 0.5f}, {1, 0}, {3, 0}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.evaluate(k.t), k.value) << "at " << k.t;
  EXPECT_FLOAT_EQ(Curve{}.evaluate(0.3f), 0) << "no keys";
  // Sorted, these keys fall from 1 at time 0 to 0 at time 1, so a quarter of the way along reads
  // 0.75.
  EXPECT_FLOAT_EQ((Curve{{{1, 0}, {0, 1}}}).evaluate(0.25f), 0.75f) << "keys out of order are read sorted";
}

namespace {
/// A fireball on an emitter that emits nothing by itself, so each test sets its particles.
struct Flames {
  // The world must stay the first member: members initialise in declaration order, and the
  // references below are made from it.
  TestWorld t;
  Object& o = t.world().create_object("Fire");
  ParticleEmitter& emitter = o.add_component<ParticleEmitter>();
  Fireball& ball = o.add_component<Fireball>();
  Flames() {
    // Rate, lifetime and curve are set before the first frame because the ball's start reads the
    // emitter to size its buffer.
    emitter.emission_rate = 10;
    emitter.start_lifetime = 2;
    emitter.start_size = 0.5f;
    emitter.play_on_start = false;
    // Rising from 0 to 2, the curve gives 1 at half a life, which is the age seed() sets.
    ball.curve = Curve{{{0, 0}, {1, 2}}};
    ball.rotationSpeed = 90;
    t.frames(1, 0.25f);  // starts: 10 a second × 2 s = 20 alive at most
  }
  /// `n` particles, each at half its life, red, unturned.
  void seed(int n) {
    std::vector<Particle> ps(static_cast<size_t>(n));
    for (Particle& p : ps) {
      p.start_lifetime = 2;
      p.remaining_lifetime = 1;
      p.start_color = {1, 0.2f, 0.1f, 1};
      // The colour starts equal to the start colour, so a test can tell that shaping rewrote alpha
      // and left red and green alone.
      p.color = p.start_color;
      p.rotation = 0;
    }
    emitter.write_particles(ps);
  }
};
}  // namespace

// The cap and the cached emitter both come from the ball's start, which has already run in the
// Flames constructor's single frame.
TEST(Fireball, StartBoundsTheEmitterToWhatItCanHaveAlive) {
  Flames f;
  EXPECT_EQ(f.emitter.max_particles, 20);
  EXPECT_EQ(f.ball._emitter.get(), &f.emitter);
}

// Alpha rises with the particle's index: 9 / 20 = 0.45 and 19 / 20 = 0.95. Index also picks the
// turning direction: up to and including 10 they turn backwards, from 11 on forwards, so the cases
// sit on both sides of that step.
TEST(Fireball, ShapesEachParticleByAgeAndPlaceInTheBuffer) {
  Flames f;
  // Twenty fills the buffer to its cap, so the live count and the cap are the same number in the
  // expected alphas.
  f.seed(20);
  // Called directly instead of running another frame, so the emitter does not age the particles
  // and they stay at exactly half their life.
  f.ball.on_late_frame();  // as after the frame's updates, with the last frame's 0.25 s
  const auto& ps = f.emitter.particles();
  ASSERT_EQ(ps.size(), 20u);
  struct Case {
    size_t index;
    float alpha;
    float turn;  // degrees: ±90 × 0.25 s / 2 s
  } cases[] = {{0, 0, -11.25f}, {9, 0.45f, -11.25f}, {10, 0.5f, -11.25f}, {11, 0.55f, 11.25f}, {19, 0.95f, 11.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const Particle& p = ps[c.index];
    EXPECT_FLOAT_EQ(p.size, 1.0f * 0.5f) << "the curve at half its life, times the start size";
    EXPECT_FLOAT_EQ(p.color.a, c.alpha);
    EXPECT_FLOAT_EQ(p.color.r, 1);
    EXPECT_FLOAT_EQ(p.color.g, 0.2f);
    EXPECT_FLOAT_EQ(p.rotation, c.turn) << (c.turn < 0 ? "backwards" : "forwards");
  }
}

// Nothing is seeded here, so the late step meets an empty buffer and must leave both the count and
// the start's cap as they were.
TEST(Fireball, NoLiveParticlesChangesNothing) {
  Flames f;
  f.ball.on_late_frame();
  EXPECT_EQ(f.emitter.particle_count(), 0);
  EXPECT_EQ(f.emitter.max_particles, 20);
}

// The tornado and the sword carry no tag of their own, so their names must identify them, while
// the car brings the tag "CarKiller". Each case gets a fresh house because a hit changes health,
// parent and animation for good.
TEST(HealthRecord, SideWeaponsHurtAndTheLastBlowRemovesTheObject) {
  struct Case {
    const char* what;
    const char* name;
    const char* tag;
    float health_after;
    const char* log;
  } cases[] = {
      {"a tornado", "Tornado", "Untagged", -15, "Tornado Hitting "},
      {"a sword", "sword", "Untagged", 8, "Enemy Healt 0.8"},
      {"a car", "Car", "CarKiller", 5, "carHitting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyHouse h;
    Object& target = h.world().create_object("Target");
    // Clear of the player at the origin and of Morwick, whom the fixture parks at z = 20.
    target.transform().set_position({5, 1, -5});
    auto& body = target.add_component<RigidBody>();
    // With gravity on, the target would drop away from the spot where the weapon appears.
    body.use_gravity = false;
    target.add_component<CapsuleCollider>().is_trigger = true;
    auto& record = target.add_component<DetectCollision>();
    record.mEnemyController = h.enemy;
    auto& anim = target.add_component<AnimationController>();
    for (const char* s : {"Idle", "Hit", "Die"}) anim.states.push_back({s, {}, 1});
    anim.default_state = "Idle";
    record.hit = &h.world().create_object("Ouch").add_component<AudioSource>();
    record.hit->clip = "hit";
    auto& bar = h.world().create_object("Bar").add_component<Image>();
    record.HealthReduse = &bar;
    // The record is given no pointer to this object, so it has to find it by name, and the
    // trailing space is part of that name.
    Object& rotate = h.world().create_object("Rotate ");
    // Lets the starts run before the weapon exists, so the contact meets a record that is ready.
    h.frames(1);
    const size_t since = log_count();
    Object& weapon = h.box(c.name, {5, 1, -5}, {0.3f, 0.3f, 0.3f});
    weapon.set_tag(c.tag);
    h.frames(3);
    EXPECT_FLOAT_EQ(record.healthPoints, c.health_after);
    // Health may go below zero but the bar may not: -15 shows as 0, 8 as 0.8.
    EXPECT_FLOAT_EQ(bar.fill_amount(), std::clamp(c.health_after / 10, 0.0f, 1.0f));
    EXPECT_TRUE(logged_since(since, c.log));
    // The hit pose must still show here; for a fatal blow the death pose must have replaced it 0.4
    // s later.
    h.run(0.7);
    EXPECT_EQ(anim.current_state(), "Hit");
    // Wrapped in std::string because comparing two const char* would compare addresses.
    if (std::string(c.name) == "Tornado") {
      EXPECT_EQ(target.parent(), &rotate);
    }
    // Of the three cases the tornado's -15 alone gets in here; the sword and the car leave the
    // target alive.
    if (c.health_after <= 0.5f) {
      EXPECT_EQ(target.get_component<CapsuleCollider>(), nullptr) << "the last blow takes its collider";
      h.run(0.4);
      EXPECT_EQ(anim.current_state(), "Die");
      EXPECT_TRUE(logged_since(since, "enemy Dead"));
      EXPECT_TRUE(anim.get_bool("dead"));
      h.run(2.1);
      // Looked up by path, since the references to the target and its components are no longer
      // valid once it is removed.
      EXPECT_EQ(h.world().find("Rotate /Target"), nullptr) << "removed 2 s after it died";
    }
  }
}

TEST(Gizmos, HerChaseRadiusIsARedSphereAndTheMarkerAWhiteMetreCube) {
  EnemyHouse h;
  h.place_morwick({1, 0, 2});
  std::vector<DebugLine> sphere;
  h.enemy->debug_lines(sphere);
  // Without this an empty list would let the loop below pass having checked nothing.
  ASSERT_FALSE(sphere.empty());
  for (const DebugLine& l : sphere) {
    EXPECT_NEAR(glm::distance(l.from, Vec3(1, 0, 2)), h.enemy->radiuToSearch, 1e-4f);
    EXPECT_EQ(l.color, (Color{1, 0, 0, 1}));
  }
  Object& marker = h.world().create_object("Marker");
  marker.transform().set_position({-2, 1, 3});
  // The turn is there to show that the cube ignores it. A metre cube turned 30 degrees would have
  // corners about 0.68 or 0.18 from its centre in x, not 0.5.
  marker.transform().set_rotation(quat_from_euler({0, 30, 0}));
  std::vector<DebugLine> cube;
  marker.add_component<DrawGizmos>().debug_lines(cube);
  ASSERT_EQ(cube.size(), 12u);
  for (const DebugLine& l : cube) {
    EXPECT_FLOAT_EQ(glm::distance(l.from, l.to), 1) << "edges of a metre, square to the world";
    EXPECT_FLOAT_EQ(std::abs(l.from.x + 2), 0.5f);
    EXPECT_EQ(l.color, Color::white());
  }
}

// The answer is an index into the round. For a player at point 0 it is 1, so she walks 1, 2, 3 and
// reaches 0 last. Midway between points 1 and 2 it is 2, which leaves that edge as the closing
// leg. An empty round gives 0.
TEST(RoundStart, SheBeginsWhereHerRoundComesNearThePlayerLast) {
  const std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  struct Case {
    Vec3 player;
    int start;
  } cases[] = {{{0, 1.6f, 0}, 1}, {{10, 0, 10}, 3}, {{10, 0, 5}, 2}};
  for (const Case& c : cases) EXPECT_EQ(RoundStart::best_start(square, c.player, 3), c.start) << c.player.x << "," << c.player.z;
  EXPECT_EQ(RoundStart::best_start({}, {0, 0, 0}, 3), 0);
}

// The foot is her child, so left alone it would move with her about 17 mm a frame (1.1 / 64) and
// never count as still. The gait has to cancel that while the foot is planted.
TEST(MorwickGait, HerPlantedFootKeepsStillOnTheFloorWhileSheWalks) {
  TestWorld t;
  Object& her = t.world().create_object("Morwick");
  Object& left = t.world().create_object("FootL", &her);
  left.transform().set_local_position({-0.1f, 0.04f, 0.06f});
  auto& gait = her.add_component<MorwickGait>();
  gait.left_foot = &left;
  const float dt = 1.0f / 64, speed = 1.1f;
  // She moves before the frame runs, so the gait sees this frame's position when it places the
  // foot.
  auto step = [&] {
    her.transform().set_position(her.transform().position() + Vec3(0, 0, speed * dt));
    t.frames(1, dt);
  };
  for (int i = 0; i < 192; ++i) step();  // three seconds to settle into her walk
  int still = 0, frames = 0;
  // World position, not local: a planted foot is still in the world while it slides back relative
  // to her.
  float before = left.transform().position().z;
  for (int i = 0; i < 256; ++i, ++frames) {
    step();
    const float now = left.transform().position().z;
    EXPECT_GT(now - before, -1e-3f) << "the foot slid back along the floor at frame " << i;
    // Under 2 mm counts as planted, far below her own 17 mm a frame.
    if (std::abs(now - before) < 2e-3f) ++still;
    before = now;
  }
  // The tolerance accepts 103 to 153 still frames out of the 256.
  EXPECT_NEAR(static_cast<float>(still) / static_cast<float>(frames), 0.5f, 0.1f) << "planted half the time";
}

TEST(SpatialSound, FadesWithDistanceAndPansToHerSide) {
  SpatialSound s;
  s.near_distance = 2;
  s.far_distance = 12;
  s.pan_width = 0.8f;
  EXPECT_FLOAT_EQ(s.gain_at(1), 1);
  // 7 is halfway from 2 to 12, yet the gain is 0.25 and not 0.5: the fade is the square of the
  // linear one.
  EXPECT_FLOAT_EQ(s.gain_at(7), 0.25f);
  EXPECT_FLOAT_EQ(s.gain_at(12), 0);
  const Vec3 ear{0, 1.6f, 0}, right{1, 0, 0};
  EXPECT_NEAR(s.pan_for(ear, right, {-3, 0, 0}), -0.8f, 1e-6f) << "on the listener's left";
  EXPECT_NEAR(s.pan_for(ear, right, {0, 0, 5}), 0, 1e-6f) << "straight ahead";
  // The ear's height plays no part. Flat, the direction's share to the right is 2 / sqrt(8) =
  // 0.707; counting the 1.6 m drop it would be about 0.62.
  EXPECT_NEAR(s.pan_for(ear, right, {2, 0, 2}), 0.8f * std::sqrt(0.5f), 1e-5f) << "ahead to the right";
  // The flat direction has no length here, so the pan must fall back to the centre instead of
  // dividing by zero.
  EXPECT_FLOAT_EQ(s.pan_for(ear, right, {0, 0, 0}), 0) << "right under the listener";
}
