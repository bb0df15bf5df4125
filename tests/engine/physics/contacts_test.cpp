// Trigger and collision callbacks: which pairs report, once per pair, on both objects, in a
// stable order, and safely when a callback removes objects.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using testing_support::PhysicsFixture;
using Journal = std::vector<std::string>;

// These tests put boxes and spheres in a physics world, attach recorders to some of them, run
// steps and compare the recorded events with an expected journal. The recorders of one test share
// that journal, and it is compared whole, so a repeated, missing or reordered event fails as
// surely as a wrong one. Recorders are attached before the steps that should reach them, and some
// also run an `on_enter` of their own to change the world in the middle of delivery.
TEST(Triggers, EnterAndExitOncePerPairOnBothObjects) {
  PhysicsFixture f;
  Object& zone = f.box("zone", {0, 0, 0}, {2, 2, 2}, true);
  Object& mover = f.box("mover", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
  f.body(mover, true);
  f.log_on(zone);
  f.log_on(mover);
  // 40 moves of 0.25 m carry the mover from x = -5 to 5. It overlaps the zone while its centre is
  // within 1 + 0.25 m of the middle, which lasts several steps and must still give one enter and
  // one exit.
  for (int i = 0; i < 40; ++i) {
    mover.transform().translate({0.25f, 0, 0}, Space::World);
    f.steps(1);
  }
  EXPECT_EQ(f.journal, (Journal{"zone enter mover", "mover enter zone", "zone exit mover", "mover exit zone"}));
}

TEST(Triggers, ACompoundBodyEntersAndLeavesATurnedZoneByTheChildThatCrossesIt) {
  PhysicsFixture f;
  // A unit zone turned by an eighth: a diamond reaching 0.707 along x and z.
  Object& zone = f.box("zone", {0, 0, 0}, {1, 1, 1}, true);
  zone.transform().set_euler_angles({0, 45, 0});
  // The box keeps to z from -2.25 to -1.75, clear of the diamond's tip at -0.707, so an enter can
  // come from the knob alone.
  Object& cart = f.box("cart", {-3, 0, -2}, {0.5f, 0.5f, 0.5f});
  f.body(cart, true);
  auto& knob = cart.add_component<SphereCollider>();
  knob.radius = 0.25f;
  knob.center = {0, 0, 2};  // rides through the zone's middle; the box stays 2 m to the side
  std::vector<const Collider*> entered;
  f.log_on(zone).on_enter = [&](Collider& other) { entered.push_back(&other); };
  std::vector<int> changed_at;
  for (int k = 1; k <= 60; ++k) {
    const size_t before = f.journal.size();
    cart.transform().translate({0.1f, 0, 0}, Space::World);
    f.steps(1);
    // The journal growing during step k is what dates an event, since its entries carry no time.
    if (f.journal.size() != before) changed_at.push_back(k);
  }
  EXPECT_EQ(f.journal, (Journal{"zone enter cart", "zone exit cart"}));
  EXPECT_EQ(entered, (std::vector<const Collider*>{&knob})) << "the child in the zone, not the body's first collider";
  // The knob (x = -3 + 0.1 k) touches the diamond from x = -0.957 to 0.957.
  EXPECT_EQ(changed_at, (std::vector<int>{21, 40}));
}

TEST(Contacts, APairNeedsAMovingSide) {
  // Static here means having no body at all. As the cases show, a trigger needs a body on at least
  // one side, while two solids need a dynamic one.
  enum Kind { Static, Kinematic, Dynamic };
  struct Case {
    const char* what;
    Kind a;
    bool a_trigger;
    Kind b;
    bool b_trigger;
    Journal expected;
  } cases[] = {
      {"static trigger, static solid", Static, true, Static, false, {}},
      {"static trigger, kinematic solid", Static, true, Kinematic, false, {"a enter b", "b enter a"}},
      {"static trigger, dynamic solid", Static, true, Dynamic, false, {"a enter b", "b enter a"}},
      {"kinematic trigger, static solid", Kinematic, true, Static, false, {"a enter b", "b enter a"}},
      {"static solid, kinematic solid", Static, false, Kinematic, false, {}},
      {"kinematic solid, kinematic solid", Kinematic, false, Kinematic, false, {}},
      {"static solid, dynamic solid", Static, false, Dynamic, false, {"a hit b", "b hit a"}},
      {"kinematic solid, dynamic solid", Kinematic, false, Dynamic, false, {"a hit b", "b hit a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsFixture f;
    Object& a = f.box("a", {0, 0, 0}, {1, 1, 1}, c.a_trigger);
    // The unit boxes overlap by 0.6 m from the start, so the kinds of the two sides decide what is
    // reported, not their movement.
    Object& b = f.box("b", {0.4f, 0, 0}, {1, 1, 1}, c.b_trigger);
    for (auto [o, kind] : {std::pair{&a, c.a}, std::pair{&b, c.b}})
      if (kind != Static) f.body(*o, kind == Kinematic).use_gravity = false;
    f.log_on(a);
    f.log_on(b);
    // The later steps check that a lasting overlap is not reported again.
    f.steps(3);
    EXPECT_EQ(f.journal, c.expected);
  }
}

TEST(Contacts, ABodyNeverPairsWithTheCollidersItCarries) {
  PhysicsFixture f;
  Object& enemy = f.box("enemy", {0, 0, 0}, {1, 2, 1});
  f.body(enemy, true);
  auto& own_trigger = enemy.add_component<SphereCollider>();
  own_trigger.is_trigger = true;
  own_trigger.radius = 1.5f;
  // The child has no body of its own; its trigger is carried by the body of its parent.
  Object& eyes = f.world().create_object("eyes", &enemy);
  auto& cone = eyes.add_component<SphereCollider>();
  cone.is_trigger = true;
  cone.radius = 2;
  // The wall's near face is at z = 1.4, within reach of both triggers (1.5 and 2), while the
  // enemy's solid box ends at z = 0.5. The wall has no recorder, so the journal holds just the
  // triggers' side.
  f.box("wall", {0, 0, 1.5f}, {4, 4, 0.2f});
  f.log_on(enemy);
  f.log_on(eyes);
  f.steps(2);
  EXPECT_EQ(f.journal, (Journal{"enemy enter wall", "eyes enter wall"}))
      << "the body's own trigger and its child's trigger touch the wall, not the body";
}

TEST(Triggers, CallbacksMayDeactivateAndDestroyObjects) {
  PhysicsFixture f;
  Object& zone = f.box("zone", {0, 0, 0}, {2, 2, 2}, true);
  Object& a = f.box("a", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Object& b = f.box("b", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
  f.body(a, true);
  f.body(b, true);
  int round = 0;
  auto& zone_log = f.log_on(zone);
  zone_log.on_enter = [&](Collider& other) {
    // Later rounds leave the world alone. By then `b` has been destroyed, and this return comes
    // before it is used.
    if (round > 0) return;
    // The zone hears of a pair first, so switching `a` off here comes before its own "a enter
    // zone" is delivered and must cancel it.
    if (&other.object() == &a) a.set_active(false);
    if (&other.object() == &b) f.world().destroy(b);
  };
  f.log_on(a);
  f.log_on(b);
  f.steps(3);
  EXPECT_EQ(f.journal, (Journal{"zone enter a", "zone enter b"}))
      << "a deactivated or destroyed object receives nothing more, and leaves without an exit";
  EXPECT_EQ(f.world().find("b"), nullptr);

  f.journal.clear();
  round = 1;
  a.set_active(true);
  f.steps(2);
  EXPECT_EQ(f.journal, (Journal{"zone enter a", "a enter zone"})) << "back in: a fresh enter";

  // A receiver that switches itself off stops its own deliveries.
  f.journal.clear();
  Object& c = f.box("c", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
  f.body(c, true);
  f.log_on(c);
  // This replaces the earlier callback. The zone goes inactive between the two deliveries of the
  // pair, so "c enter zone" is dropped as well, and `a`, still inside, gets no exit.
  zone_log.on_enter = [&](Collider&) { zone.set_active(false); };
  f.steps(2);
  EXPECT_EQ(f.journal, (Journal{"zone enter c"}));
}

TEST(Collisions, FallingBodyEntersOnceWithTheContact) {
  PhysicsFixture f;
  Object& floor = f.box("floor", {0, -0.5f, 0}, {10, 1, 10});
  // The ball rests with its centre at 0.5, so from y = 2 it falls 1.5 m to the floor's top at y =
  // 0.
  Object& ball = f.ball("ball", {0, 2, 0});
  RigidBody& body = f.body(ball);
  auto& floor_log = f.log_on(floor);
  auto& log = f.log_on(ball);
  // Long enough to land and lie still; the lasting contact must not count as another hit.
  f.steps(100);
  EXPECT_EQ(f.journal, (Journal{"floor hit ball", "ball hit floor"}));
  // Fatal, because the element read next does not exist when no hit was recorded.
  ASSERT_EQ(log.collisions.size(), 1u);
  const Collision& hit = log.collisions[0];
  EXPECT_EQ(hit.collider, floor.get_component<BoxCollider>());
  EXPECT_EQ(hit.rigid_body, nullptr) << "the floor is static";
  EXPECT_NEAR(hit.contact.normal.y, 1.0f, 1e-3f) << "out of the floor, toward the ball";
  EXPECT_NEAR(hit.contact.point.y, 0.0f, 0.02f);
  // This is the speed of the approach, not what is left after the floor has stopped the ball.
  // Under gravity of 9.81 m/s² a 1.5 m fall gives about 5.4 m/s.
  EXPECT_LT(hit.relative_velocity.y, -4.0f) << "fell about 1.5 m";
  ASSERT_EQ(floor_log.collisions.size(), 1u);
  const Collision& seen_by_floor = floor_log.collisions[0];
  EXPECT_EQ(seen_by_floor.rigid_body, &body);
  // Each side gets the contact from its own view, so the floor's normal is the ball's turned
  // round.
  EXPECT_NEAR(seen_by_floor.contact.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "resting on the floor";
}

TEST(Triggers, AFailingCallbackEndsOnlyThatCall) {
  PhysicsFixture f;
  Object& zone = f.box("zone", {0, 0, 0}, {2, 2, 2}, true);
  Object& mover = f.box("mover", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
  f.body(mover, true);
  f.log_on(zone).on_enter = [](Collider&) { throw MissingReference("a reference to a Thing is empty"); };
  f.log_on(mover);
  f.steps(2);
  // The zone's own entry is there although its callback threw, so the recorder writes to the
  // journal before it calls `on_enter`.
  EXPECT_EQ(f.journal, (Journal{"zone enter mover", "mover enter zone"}))
      << "the exception is logged; the other side still hears of the pair and the step goes on";
}
