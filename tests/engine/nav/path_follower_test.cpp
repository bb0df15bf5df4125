// The waypoint path follower on a 4 m square walked at 4 m/s (one side per second): loop
// types, reverse, start point, stop and start, pauses, settings taking effect at the next
// start, facing, and the shared instance.
#include <gtest/gtest.h>

#include "engine/nav/path_follower.h"
#include "tests/engine/nav/nav_fixture.h"

using namespace engine;
using testing_support::NavFixture;

namespace {
// These tests walk a follower along waypoints and compare its position with points worked out from
// speed and time. Settings are put on the follower first, `start_moving()` puts them to use, and
// simulated time then moves the walker. One fixture is a bare square with no mesh built, for
// timing, loops and pauses; the other is a room with a mesh, where the follower must find its way
// round a wall to reach its path.
struct Square : NavFixture {
  Square() {
    Object& route = world().create_object("route");
    path = &route.add_component<Path>();
    // The waypoints are children of the path's object, visited in the order they are created. They
    // give three sides, 12 m in all; the fourth side, back to the first point, is walked just when
    // the path loops.
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 0, 4), Vec3(0, 0, 4)})
      world().create_object("point", &route).transform().set_position(p);
    walker = &world().create_object("walker");
    // The walker begins off the path, so being placed on the start point is a visible jump.
    walker->transform().set_position({-2, 0, -2});
    follower = &walker->add_component<PathFollower>();
    follower->path = path;
    follower->speed = 4;
  }
  Vec3 at() const { return walker->transform().position(); }
  // A step of 0.05 s at 4 m/s is 0.2 m, so a side takes 20 steps and the times checked fall on
  // whole steps.
  void run(double seconds) { t.run_for(seconds, 0.05f); }

  // These point at objects and components that live in the fixture's world and are not owned here.
  Path* path;
  Object* walker;
  PathFollower* follower;
};

void expect_at(const Square& s, Vec3 where, const char* when) {
  EXPECT_NEAR(glm::length(s.at() - where), 0, 1e-3f) << when << ": at " << s.at().x << ", " << s.at().z;
}
}  // namespace

TEST(PathFollower, LoopTypesAtTheEndOfThePath) {
  struct Check {
    double after;  // seconds since the start
    Vec3 where;
  };
  // At one side per second the last waypoint is reached after 3 s. None stays there, Loop takes
  // the closing side and is back at point 0 after 4 s, and PingPong turns round, reaches point 0
  // after 6 s and sets out again.
  struct Case {
    LoopType loop;
    std::vector<Check> checks;
    bool moving_at_end;
  } cases[] = {
      {LoopType::None, {{1, {4, 0, 0}}, {3, {0, 0, 4}}, {4.5, {0, 0, 4}}}, false},
      {LoopType::Loop, {{3, {0, 0, 4}}, {4, {0, 0, 0}}, {4.5, {2, 0, 0}}}, true},
      {LoopType::PingPong, {{3, {0, 0, 4}}, {4, {4, 0, 4}}, {6, {0, 0, 0}}, {7, {4, 0, 0}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.loop));
    // A new world for each case, so no position or setting carries over.
    Square s;
    s.follower->loop_type = c.loop;
    s.follower->start_moving();
    // No time has run yet: the start itself moves the walker.
    expect_at(s, {0, 0, 0}, "placed on the start point");
    double elapsed = 0;
    for (const Check& check : c.checks) {
      // The table holds seconds since the start, so just the difference is run: checks at 1, 3 and
      // 4.5 run 1, 2 and 1.5 s.
      s.run(check.after - elapsed);
      elapsed = check.after;
      expect_at(s, check.where, "check");
    }
    EXPECT_EQ(s.follower->is_moving(), c.moving_at_end);
  }
}

TEST(PathFollower, ReverseAndStartPointCountAlongTheWayOfTravel) {
  Square s;
  s.follower->reverse = true;
  s.follower->start_moving();
  expect_at(s, {0, 0, 4}, "reverse starts at the last waypoint");
  s.run(1);
  expect_at(s, {4, 0, 4}, "and walks the path backwards");

  s.follower->reverse = false;
  s.follower->start_point = 2;
  // Starting again while still walking is allowed and takes up the changed settings.
  s.follower->start_moving();
  expect_at(s, {4, 0, 4}, "start point 2");
  // The side from point 2 to point 3 takes 1 s; the other half second shows that the walker stays
  // at the end.
  s.run(1.5);
  expect_at(s, {0, 0, 4}, "the last waypoint, then stops");
  EXPECT_FALSE(s.follower->is_moving());
}

TEST(PathFollower, StopStartAndPauses) {
  Square s;
  s.follower->start_moving();
  s.run(0.5);
  s.follower->stop();
  s.run(1);
  expect_at(s, {2, 0, 0}, "stopped");
  s.follower->start_moving();
  expect_at(s, {0, 0, 0}, "start moving begins again at the start point");

  s.run(0.5);
  s.follower->pause(1);
  EXPECT_TRUE(s.follower->is_paused());
  // This stops 0.1 s short of the pause's end, so a pause that ran out early would show.
  s.run(0.9);
  expect_at(s, {2, 0, 0}, "held by the pause");
  s.run(0.6);  // 0.1 s of pause left, then 0.5 s of walking
  expect_at(s, {4, 0, 0}, "resumed by itself");

  // The walker stands on a waypoint here, and the hold must keep it from turning onto the next
  // side.
  s.follower->pause(0);
  s.run(5);
  expect_at(s, {4, 0, 0}, "a pause without seconds holds until resumed");
  s.follower->resume();
  // Half a second is 2 m along the second side, so the pause has cost no progress and sent it back
  // to no earlier point.
  s.run(0.5);
  expect_at(s, {4, 0, 2}, "resumed");

  s.follower->pause(3);
  s.follower->start_moving();
  EXPECT_TRUE(s.follower->is_moving()) << "a start ends the pause";
  s.follower->stop();
  s.follower->pause(2);
  EXPECT_FALSE(s.follower->is_paused()) << "nothing to hold while stopped";
}

TEST(PathFollower, SettingsTakeEffectAtTheNextStart) {
  Square s;
  s.follower->start_moving();
  // These changes come after the start and must not touch the walk under way: at 8 m/s the walker
  // would be at x = 4 after 0.5 s, not 2.
  s.follower->speed = 8;
  s.follower->loop_type = LoopType::Loop;
  s.follower->start_point = 3;
  s.run(0.5);
  expect_at(s, {2, 0, 0}, "still 4 m/s from point 0");
  // 3.5 s have now passed and the three sides take 3 s, so a walk without a loop has ended.
  s.run(3);
  EXPECT_FALSE(s.follower->is_moving()) << "still no loop";
  s.follower->start_moving();
  expect_at(s, {0, 0, 4}, "now from point 3");
  // 0.5 s at 8 m/s is 4 m, the whole closing side from point 3 to point 0.
  s.run(0.5);
  expect_at(s, {0, 0, 0}, "at 8 m/s, looping round to point 0");
  EXPECT_TRUE(s.follower->is_moving());
}

TEST(PathFollower, FacesAlongThePathAndMovesToItWhenAsked) {
  Square s;
  s.follower->move_to_path = true;
  s.follower->start_moving();
  expect_at(s, {-2, 0, -2}, "walks to the path instead of jumping");
  s.run(0.25);
  // Both vectors have length 1, so a dot product of 1 means the same direction: here the diagonal
  // from (-2, -2) to (0, 0).
  EXPECT_NEAR(glm::dot(s.walker->transform().forward(), glm::normalize(Vec3(1, 0, 1))), 1, 1e-3f);
  // 1.5 s have then passed, at most 6 m. With 2.83 m spent on getting to the path, the walker is
  // still on the first side and faces +x.
  s.run(0.75 + 0.5);  // reaches point 0 after 2.83 m, then half a side
  EXPECT_NEAR(glm::dot(s.walker->transform().forward(), Vec3(1, 0, 0)), 1, 1e-3f);
  // One more second takes it round the corner at (4, 0, 0) and onto the second side, which runs
  // along +z.
  s.run(1.0);
  EXPECT_NEAR(glm::dot(s.walker->transform().forward(), Vec3(0, 0, 1)), 1, 1e-3f);
}

TEST(PathFollower, TheInstanceIsTheFollowerCreatedLast) {
  Square s;
  EXPECT_EQ(PathFollower::instance.get(), s.follower);
  Object& other = s.world().create_object("other");
  auto& second = other.add_component<PathFollower>();
  EXPECT_EQ(PathFollower::instance.get(), &second);
  s.world().destroy(other);
  s.run(0.05);
  // The first follower is still alive, yet the instance does not fall back to it.
  EXPECT_FALSE(PathFollower::instance) << "empty once destroyed";

  // A follower without waypoints says so and stays put.
  Object& lost = s.world().create_object("lost");
  auto& stray = lost.add_component<PathFollower>();
  stray.start_moving();
  EXPECT_FALSE(stray.is_moving());
}

namespace {
/// The room with the inner wall (a gap at its +x end), its mesh built, a one-waypoint path
/// north of the wall and a follower standing south of it.
struct AcrossTheWall : NavFixture {
  AcrossTheWall() {
    build_room();
    // A fatal ASSERT cannot be used in a constructor, so this reports a failed build and carries
    // on.
    EXPECT_EQ(nav.build(settings()), NavStatus::Ok);
    Object& route = world().create_object("route");
    path = &route.add_component<Path>();
    // Two waypoints 2 m apart, both north of the wall, while the walker starts south of it.
    for (Vec3 p : {Vec3(-3, 0, 3), Vec3(-1, 0, 3)}) world().create_object("point", &route).transform().set_position(p);
    walker = &world().create_object("walker");
    walker->transform().set_position({-3, 0, -3});
    follower = &walker->add_component<PathFollower>();
    follower->path = path;
    follower->speed = 4;
    follower->move_to_path = true;
  }
  /// Runs `seconds` and fails when the walker ever crosses the wall's line away from the gap.
  void run_checking_wall(double seconds) {
    Vec3 before = walker->transform().position();
    for (double elapsed = 0; elapsed < seconds; elapsed += 0.05) {
      t.frames(1, 0.05f);
      const Vec3 now = walker->transform().position();
      // A change in the sign of z means the wall's plane was passed during this step, whatever the
      // step's length.
      if ((before.z < 0) != (now.z < 0)) {
        // Both ends of the step must be by the gap, which begins at x = 2.5. The 0.1 m of slack
        // allows for a step that cuts the corner.
        EXPECT_GT(std::min(before.x, now.x), 2.4f) << "walked through the wall";
      }
      before = now;
    }
  }
  Path* path;
  Object* walker;
  PathFollower* follower;
};
}  // namespace

TEST(PathFollower, WalksOntoThePathAroundWalls) {
  AcrossTheWall s;
  s.follower->start_moving();
  // The way is about 6.3 m to the gap, 6.3 m to the first waypoint and 2 m along the path, under 4
  // s at 4 m/s.
  s.run_checking_wall(12);
  EXPECT_NEAR(glm::length(s.walker->transform().position() - Vec3(-1, 0, 3)), 0, 1e-3f) << "reached the path's end";
}

TEST(PathFollower, MovedAwayItFindsTheWayBackToTheWaypointItWasHeadingFor) {
  AcrossTheWall s;
  // This affects how the start reaches the path. The way back after being moved must still go
  // round the wall with it off.
  s.follower->move_to_path = false;
  s.follower->start_moving();  // placed on (-3, 0, 3), heading for (-1, 0, 3)
  s.t.frames(1, 0.05f);
  s.follower->pause();
  // Moved during the pause, the walker is 6 m from the path with the wall between, so going
  // straight on after `resume()` would fail the wall check.
  s.walker->transform().set_position({-3, 0, -3});  // carried off by someone else
  s.follower->resume();
  s.run_checking_wall(12);
  EXPECT_NEAR(glm::length(s.walker->transform().position() - Vec3(-1, 0, 3)), 0, 1e-3f);
}

// Two floors joined by a flight of stairs (a 35.5° ramp from z 3 up to z 6.64, 2.6 m higher):
// a follower standing downstairs walks up them to a path upstairs, keeping to the ground.
TEST(PathFollower, WalksOntoAPathOnAnotherFloorUpTheStairs) {
  NavFixture f;
  const int walkable = f.layer("Walkable");
  f.box("downstairs", {0, -0.1f, 0}, {6, 0.2f, 6}).set_layer(walkable);
  // The ramp's top runs from (y 0, z 3) to (y 2.6, z 6.64), a length of √(3.64² + 2.6²) ≈ 4.473.
  // The box is 0.1 m thick, so its centre lies 0.05 m below the top's midpoint (1.3, 4.82),
  // measured square to the slope, which gives (1.2593, 4.849). Change the size, angle or position
  // alone and the ramp no longer meets both floors.
  Object& ramp = f.box("ramp", {0, 1.2593f, 4.849f}, {2, 0.1f, 4.4732f});
  ramp.transform().set_euler_angles({-35.5377f, 0, 0});
  ramp.set_layer(walkable);
  f.box("upstairs", {0, 2.5f, 8.32f}, {6, 0.2f, 3.36f}).set_layer(walkable);
  ASSERT_EQ(f.nav.build(f.settings()), NavStatus::Ok);
  Object& route = f.world().create_object("route");
  auto& path = route.add_component<Path>();
  f.world().create_object("point", &route).transform().set_position({1, 2.6f, 9});
  Object& walker = f.world().create_object("walker");
  walker.transform().set_position({-1, 0, -2});
  auto& follower = walker.add_component<PathFollower>();
  follower.path = &path;
  follower.speed = 2;
  follower.move_to_path = true;
  follower.start_moving();

  // The ground's height at `z`: 0 downstairs, 2.6 upstairs and the slope between, so z = 4.82
  // gives 1.82 × 2.6 / 3.64 = 1.3.
  auto ground = [](float z) { return std::clamp((z - 3) * 2.6f / 3.64f, 0.0f, 2.6f); };
  float worst = 0;
  // 160 frames of 0.05 s are 8 s, or 16 m at 2 m/s, for a way of about 12 m.
  for (int i = 0; i < 160; ++i) {
    f.t.frames(1, 0.05f);
    const Vec3 at = walker.transform().position();
    // The largest error of the whole walk is kept, since the end position alone would not show a
    // short cut. A straight line to the goal would be about 1.2 m above the floor at z = 3.
    worst = std::max(worst, std::fabs(at.y - ground(at.z)));
  }
  EXPECT_NEAR(glm::length(walker.transform().position() - Vec3(1, 2.6f, 9)), 0, 1e-3f) << "upstairs, on the path";
  EXPECT_LT(worst, 0.25f) << "never through the stairs or floating over a floor";
}
