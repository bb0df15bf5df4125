// The navigation mesh and its agents: building from marked colliders, path queries, agents
// walking around walls, disabled agents, scene settings.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/scene_reader.h"
#include "engine/nav/nav_agent.h"
#include "tests/engine/nav/nav_fixture.h"

using namespace engine;
using testing_support::NavFixture;

namespace {
// These tests build a real room, bake a navigation mesh from its colliders and check what path
// queries and walking agents make of it. The mesh has to be built before a query or a destination
// can succeed, so the tests set up the room first, then build, then ask. An agent's destination is
// a request that the following frames plan and walk, which is why the tests read its state both
// right after the call and again after running frames. Log checks take a count first and then
// search the lines added since.
bool logged(size_t since, const std::string& part) {
  for (const LogLine& l : log_lines_since(since))
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}
}  // namespace

TEST(Navigation, BuildsFromMarkedCollidersAndFindsPathsAroundWalls) {
  NavFixture f;
  f.build_room();
  // The crate stands right on the goal used below, covering x from -3.5 to -2.5. If it counted as
  // an obstacle, the path could not end within 0.1 m of (-3, 0, 3).
  f.box("crate", {-3, 0.5f, 3}, {1, 1, 1});  // on "Default": neither walkable nor an obstacle
  // The count is taken before the build, so a message logged earlier cannot satisfy the check.
  const size_t mark = log_count();
  ASSERT_EQ(f.nav.build(f.settings(), "room"), NavStatus::Ok);
  EXPECT_TRUE(logged(mark, "navigation mesh for room:")) << "the build time is logged";
  EXPECT_GT(f.nav.build_stats().polygons, 0);

  std::vector<Vec3> corners;
  ASSERT_EQ(f.nav.find_path({-3, 0, -3}, {-3, 0, 3}, corners), NavStatus::Ok);
  // A straight walk needs no more than its two ends, so three points or more show that the path
  // bends.
  ASSERT_GE(corners.size(), 3u);
  // The start value lies left of the floor's edge at x = -5, so the first corner replaces it.
  float furthest_x = -10;
  for (const Vec3& c : corners) furthest_x = std::max(furthest_x, c.x);
  EXPECT_GT(furthest_x, 2.5f) << "round the wall's end at x = 2.5";
  // The east wall's inner face is at x = 5.1 - 0.1 = 5.0, which leaves the corner 0.2 m of room.
  EXPECT_LT(furthest_x, 4.8f) << "and inside the room";
  EXPECT_NEAR(glm::length(corners.back() - Vec3(-3, 0, 3)), 0, 0.1f) << "the crate does not block";

  // The goal is 25 m past the floor's edge on both axes, so it is refused with a status of its own
  // rather than answered with a partial path.
  EXPECT_EQ(f.nav.find_path({-3, 0, -3}, {30, 0, 30}, corners), NavStatus::NoPolygonNearby);
  Vec3 on_mesh;
  // The point hangs 1 m above the floor, within the search distance of 2, and is brought down to
  // the floor's height.
  EXPECT_TRUE(f.nav.sample_position({0, 1, -2}, 2, on_mesh));
  EXPECT_NEAR(on_mesh.y, 0, 0.1f);
  // The inner wall is 0.2 m thick, so its faces are at z = ±0.1. A search of 0.05 m from its
  // middle cannot get out of it.
  EXPECT_FALSE(f.nav.sample_position({0, 0, 0}, 0.05f, on_mesh)) << "inside the inner wall";

  std::vector<DebugLine> lines;
  f.nav.debug_lines(lines);
  EXPECT_FALSE(lines.empty());
}

TEST(Navigation, UnreachableGoalGivesAPartialPath) {
  NavFixture f;
  // With `wall_end` 5 the wall is 10 m long and centred on x = 0, so it meets the inner faces of
  // both side walls and leaves no gap.
  f.build_room(5.0f);  // the inner wall closes the room in two
  ASSERT_EQ(f.nav.build(f.settings()), NavStatus::Ok);
  std::vector<Vec3> corners;
  // A partial path is a status other than Ok, yet it still fills `corners` with the way to the
  // nearest reachable place.
  EXPECT_EQ(f.nav.find_path({-3, 0, -3}, {-3, 0, 3}, corners), NavStatus::PartialPath);
  ASSERT_FALSE(corners.empty());
  EXPECT_LT(corners.back().z, 0) << "ends on the near side of the wall";
}

TEST(NavAgent, WalksAroundTheWallAndArrives) {
  NavFixture f;
  NavAgent& agent = f.room_with_walker({-3, 0, -3});
  Object& walker = agent.object();
  EXPECT_EQ(agent.remaining_distance(), 0) << "no path yet";
  ASSERT_TRUE(agent.set_destination({-3, 0, 3}));
  // The call just records the request. No frame has run, so there is no plan and the remaining
  // distance still reads 0; a caller cannot take that 0 alone as arrival.
  EXPECT_TRUE(agent.path_pending());
  EXPECT_EQ(agent.remaining_distance(), 0);

  float furthest_x = -10, longest = 0;
  bool crossed = false;
  // The walk ends by itself once the agent has neither a path nor a pending request. The limit of
  // 1200 frames, 20 s at 60 a second, keeps an agent that never arrives from hanging the test.
  for (int i = 0; i < 60 * 20 && (agent.has_path() || agent.path_pending() || i == 0); ++i) {
    f.t.frames(1);
    const Vec3 p = walker.transform().position();
    furthest_x = std::max(furthest_x, p.x);
    longest = std::max(longest, agent.remaining_distance());
    // The band |z| < 0.1 is the wall's own thickness, and x < 2.5 leaves out the gap, where
    // crossing z = 0 is allowed.
    crossed = crossed || (std::abs(p.z) < 0.1f && p.x < 2.5f);
  }
  EXPECT_FALSE(agent.path_pending());
  EXPECT_FALSE(crossed) << "never through the wall";
  EXPECT_GT(furthest_x, 2.5f);
  // From (-3, -3) to the wall's end at (2.5, 0) is √(5.5² + 3²) ≈ 6.27 m, and the same again to
  // the goal, about 12.5 m in all.
  EXPECT_GT(longest, 12.0f) << "the way round is longer than the 6 m straight line";
  EXPECT_EQ(agent.remaining_distance(), 0) << "arrived";
  EXPECT_NEAR(glm::length(walker.transform().position() - Vec3(-3, 0, 3)), 0, 0.1f);
  // The last leg runs from the gap to (-3, 3), a direction of about (-0.88, 0, 0.48), so the dot
  // product should be near 0.88.
  EXPECT_GT(glm::dot(walker.transform().forward(), Vec3(-1, 0, 0)), 0.5f) << "faces the way it walked last";

  // With a stopping distance it halts short of the goal.
  agent.stopping_distance = 2;
  ASSERT_TRUE(agent.set_destination({-3, 0, -3}));
  f.t.run_for(10);
  // The remaining distance reads 0 although about 2 m are left to the goal: halting within the
  // stopping distance ends the walk.
  EXPECT_EQ(agent.remaining_distance(), 0);
  const float left = glm::length(walker.transform().position() - Vec3(-3, 0, -3));
  EXPECT_GT(left, 1.5f);
  EXPECT_LT(left, 2.5f);
}

// A crowd of a hundred (the scaling benchmarks walk that many) all stand on the mesh and plan.
TEST(NavAgent, AHundredAgentsAllJoinTheMeshAndSetOff) {
  NavFixture f;
  f.build_room();
  ASSERT_EQ(f.nav.build(f.settings()), NavStatus::Ok);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    Object& o = f.world().create_object("walker " + std::to_string(i));
    // Ten columns by ten rows: x runs from -4.5 to 3.6 and z from -4.5 to -0.9. Number 37, for
    // example, stands at (1.8, -3.3). The whole crowd is south of the inner wall and the goal
    // north of it, so each agent has to plan a way through the gap.
    o.transform().set_position({-4.5f + 0.9f * static_cast<float>(i % 10), 0, -4.5f + 0.4f * static_cast<float>(i / 10)});
    agents.push_back(&o.add_component<NavAgent>());
  }
  f.t.frames(1);
  for (NavAgent* agent : agents) ASSERT_TRUE(agent->set_destination({3, 0, 3}));
  f.t.frames(2);
  int on_mesh = 0, planned = 0;
  for (NavAgent* agent : agents) {
    // The results are summed instead of asserted one by one, so a failure shows how many agents
    // fell short.
    on_mesh += agent->on_mesh();
    planned += agent->path_status() == NavPathStatus::Complete;
  }
  EXPECT_EQ(on_mesh, 100);
  EXPECT_EQ(planned, 100);
}

TEST(NavAgent, ArrivesAtAReachableDestinationAndSaysSo) {
  NavFixture f;
  NavAgent& agent = f.room_with_walker({-3, 0, -3});
  EXPECT_EQ(agent.path_status(), NavPathStatus::Idle);
  // The goal is 6 m away on the same side of the wall, so the path needs no detour and over 5 m
  // must still be left after two frames.
  ASSERT_TRUE(agent.set_destination({3, 0, -3}));
  EXPECT_EQ(agent.path_status(), NavPathStatus::Pending);
  EXPECT_FALSE(agent.arrived());
  f.t.frames(2);
  EXPECT_EQ(agent.path_status(), NavPathStatus::Complete);
  EXPECT_GT(agent.remaining_distance(), 5.0f);
  EXPECT_FALSE(agent.arrived()) << "on its way";
  f.t.run_for(5);
  EXPECT_TRUE(agent.arrived());
  EXPECT_EQ(agent.remaining_distance(), 0);
  // The status tells how the planning went and stays Complete after the walk; `arrived()` is what
  // tells the two apart.
  EXPECT_EQ(agent.path_status(), NavPathStatus::Complete);

  ASSERT_TRUE(agent.set_destination({-3, 0, -3}));
  EXPECT_FALSE(agent.arrived()) << "a new destination starts a new walk";
  // The request is still pending here, and resetting takes it back before a frame has planned it.
  agent.reset_path();
  EXPECT_EQ(agent.path_status(), NavPathStatus::Idle);
}

TEST(NavAgent, ReAimedEveryFrameAtAPointWithinItsStoppingDistanceItStaysPut) {
  NavFixture f;
  NavAgent& agent = f.room_with_walker({-3, 0, -3});
  agent.stopping_distance = 1;
  // At 9 m/s the agent covers 0.15 m a frame, and 100 m/s² gets it to that speed in 0.09 s, so a
  // walk restarted by a repeated order would soon show as creeping.
  agent.speed = 9;
  agent.acceleration = 100;
  for (int i = 0; i < 120; ++i) {
    agent.set_destination({-3, 0, -1});
    f.t.frames(1);
  }
  const Vec3 at = agent.transform().position();
  // Height is left out, since the stopping distance is judged here along the floor.
  EXPECT_NEAR(glm::distance(Vec3(at.x, 0, at.z), Vec3(-3, 0, -1)), 1, 0.25f) << "it came to arm's length";
  // A second run of the same orders: a small advance on each one would add up over 60 frames and
  // pass the 0.05 m limit.
  for (int i = 0; i < 60; ++i) {
    agent.set_destination({-3, 0, -1});
    f.t.frames(1);
  }
  EXPECT_LT(glm::distance(agent.transform().position(), at), 0.05f) << "and crept no closer";
  EXPECT_TRUE(agent.arrived());
}

// A chaser re-aims at its quarry every frame. Its path must keep up with a quarry on the move
// (the same plan slid along, not a fresh search each frame that never settles) and still
// go round walls, also when the quarry jumps to the far side of one.
TEST(NavAgent, ReAimedEveryFrameAtAMovingQuarryItFollowsRoundTheWall) {
  NavFixture f;
  NavAgent& agent = f.room_with_walker({-3, 0, -3});
  agent.speed = 3;
  agent.acceleration = 20;
  Vec3 quarry(-3, 0, 3);
  int pending_frames = 0, frames = 0;
  bool crossed = false;
  // `run` is the quarry's velocity in metres per second. Each turn moves the quarry, re-aims the
  // agent and then runs one frame, so the agent's plan can be no older than the latest order when
  // the pending state is sampled.
  auto chase = [&](float seconds, Vec3 run) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i, ++frames) {
      quarry += run / 60.0f;
      agent.set_destination(quarry);
      f.t.frames(1);
      pending_frames += agent.path_pending();
      const Vec3 p = agent.transform().position();
      // At 3 m/s a frame covers 0.05 m, so a walk straight through the 0.2 m wall could not slip
      // between two samples.
      crossed = crossed || (std::abs(p.z) < 0.1f && p.x < 2.5f);
    }
  };
  chase(8, {0.3f, 0, 0});  // the quarry walks east, north of the wall
  const Vec3 p = agent.transform().position();
  EXPECT_LT(glm::distance(Vec3(p.x, 0, p.z), quarry), 0.6f) << "caught up: at " << p.x << ", " << p.z;
  // After the first chase `frames` is 8 × 60 = 480, so fewer than 48 of them may end with a plan
  // still pending.
  EXPECT_LT(pending_frames, frames / 10) << "its path was planned, not waiting for a plan every frame";
  quarry = {-3, 0, -3};  // to the far side of the wall at once
  // The way back is about 10.6 m, some 3.5 s at 3 m/s, so 8 s leave time to settle and arrive.
  chase(8, {0, 0, 0});
  const Vec3 q = agent.transform().position();
  EXPECT_LT(glm::distance(Vec3(q.x, 0, q.z), quarry), 0.6f) << "round the wall again: at " << q.x << ", " << q.z;
  EXPECT_TRUE(agent.arrived()) << "and, re-aimed at the same place every frame, it has arrived";
  EXPECT_EQ(agent.path_status(), NavPathStatus::Complete);
  EXPECT_FALSE(crossed) << "never through the wall";
}

TEST(NavAgent, UnreachableDestinationStopsShortWithAPartialStatus) {
  NavFixture f;
  f.build_room(5.0f);  // the inner wall closes the room in two
  // An island of floor outside the room, with no way onto it.
  f.box("island", {12, -0.1f, 0}, {4, 0.2f, 4}).set_layer(f.layer("Walkable"));
  // The island is added before the build so that its floor is part of the mesh. The goal on it is
  // then a real place without a route, not a point off the mesh.
  ASSERT_EQ(f.nav.build(f.settings()), NavStatus::Ok);
  Object& walker = f.world().create_object("walker");
  walker.transform().set_position({-3, 0, -3});
  NavAgent& agent = walker.add_component<NavAgent>();

  struct Case {
    const char* what;
    Vec3 goal;
  } cases[] = {{"the far half of the room", {-3, 0, 3}}, {"the island", {12, 0, 0}}};
  // The walker is not put back between the cases: the second starts where the first left it,
  // against the wall.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both goals lie on the mesh, so the destination is accepted. That no route reaches them comes
    // out when the path is planned.
    ASSERT_TRUE(agent.set_destination(c.goal));
    f.t.run_for(6);
    EXPECT_EQ(agent.path_status(), NavPathStatus::Partial);
    EXPECT_FALSE(agent.arrived()) << "it stands as near as it can get, not there";
    EXPECT_EQ(agent.remaining_distance(), 0) << "and has stopped";
    EXPECT_LT(walker.transform().position().z, 0) << "on its own side of the wall";
  }

  EXPECT_FALSE(agent.set_destination({40, 0, 40})) << "nowhere near the mesh";
  // This is known at the call itself, before a frame runs, and it replaces the Partial status left
  // by the last case.
  EXPECT_EQ(agent.path_status(), NavPathStatus::Unreachable);
  EXPECT_FALSE(agent.arrived());
}

TEST(NavAgent, DisabledAgentNeitherPlansNorMoves) {
  NavFixture f;
  NavAgent& agent = f.room_with_walker({-3, 0, -3});
  Object& walker = agent.object();
  agent.set_enabled(false);
  EXPECT_FALSE(agent.set_destination({3, 0, -3}));
  f.t.run_for(1);
  // The comparison is exact: a disabled agent must not write the position at all, not even to
  // settle it onto the mesh.
  EXPECT_EQ(walker.transform().position(), Vec3(-3, 0, -3));

  agent.set_enabled(true);
  ASSERT_TRUE(agent.set_destination({3, 0, -3}));
  f.t.run_for(0.5);
  const Vec3 stopped_at = walker.transform().position();
  EXPECT_GT(stopped_at.x, -2.5f) << "walking";
  agent.set_enabled(false);
  f.t.run_for(1);
  EXPECT_EQ(walker.transform().position(), stopped_at);
  EXPECT_EQ(agent.remaining_distance(), 0);
  EXPECT_FALSE(agent.has_destination()) << "disabling forgets the destination";

  // Moved while disabled: enabled again it walks on from where it was put.
  walker.transform().set_position({0, 0, -4});
  agent.set_enabled(true);
  agent.speed = 2;
  ASSERT_TRUE(agent.set_destination({0, 0, -2}));
  f.t.run_for(0.25);
  // The new goal is straight ahead along z, so x stays 0 unless the agent picks up from where it
  // was disabled.
  EXPECT_NEAR(walker.transform().position().x, 0, 0.05f);
  EXPECT_GT(walker.transform().position().z, -4);
  // 0.25 s at 2 m/s is at most 0.5 m, from z = -4 to -3.5, and the limit allows 0.1 m more.
  EXPECT_LT(walker.transform().position().z, -3.4f) << "at most 2 m/s";
}

TEST(Navigation, SceneSectionSettingsAreReadCheckedAndUsedOnLoad) {
  NavFixture f;
  Scene& bad_scene = f.world().scenes().make_empty("bad");
  const SceneReadResult bad = read_scene_text(f.world(), bad_scene,
      R"({ "navigation": { "agent_slope": 95, "agent_radius": "wide", "stairs": 1 }, "objects": [] })", "bad.json");
  std::vector<std::string> messages;
  for (const Problem& p : bad.problems) messages.push_back(p.text());
  // Three entries are bad but two are reported: the wrong type and the unknown name. The slope of
  // 95 is not named here; by itself in the next scene it gives a problem of its own.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("/navigation/agent_radius"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("stairs"), std::string::npos) << messages[1];

  Scene& range_scene = f.world().scenes().make_empty("range");
  const SceneReadResult range = read_scene_text(f.world(), range_scene,
      R"({ "navigation": { "agent_slope": 95 }, "objects": [] })", "range.json");
  ASSERT_EQ(range.problems.size(), 1u);
  EXPECT_NE(range.problems[0].text().find("/navigation/agent_slope"), std::string::npos) << range.problems[0].text();

  Scene& scene = f.world().scenes().make_empty("house");
  const SceneReadResult good = read_scene_text(f.world(), scene, R"({
    "navigation": { "agent_radius": 0.5, "walkable_layers": ["Walkable", "Default"] },
    "objects": [ { "id": "floor", "name": "Floor", "position": [0, -0.1, 0],
                   "components": [ { "type": "BoxCollider", "size": [6, 0.2, 6] } ] } ] })",
                                               "house.json");
  // The streamed message is evaluated when the assertion fails, so `front()` is not called on an
  // empty list.
  ASSERT_TRUE(good.problems.empty()) << good.problems.front().text();
  const size_t mark = log_count();
  // The mark was taken after the scene was read, so the log line looked for below has to come from
  // this call.
  f.nav.scene_loaded(f.world(), scene);
  EXPECT_TRUE(f.nav.has_mesh()) << "a Default-layer floor counts once the section says so";
  EXPECT_FLOAT_EQ(f.nav.settings().agent_radius, 0.5f);
  EXPECT_TRUE(logged(mark, "navigation mesh for house:"));
  Vec3 edge;
  // The floor ends at x = 3 and the agent radius takes 0.5 m off, so the mesh ends near 2.5. From
  // 2.8 a search of 0.2 m reaches back to 2.6 and misses it, while 2.3 is on it.
  EXPECT_FALSE(f.nav.sample_position({2.8f, 0, 0}, 0.2f, edge)) << "kept 0.5 m from the floor's edge";
  EXPECT_TRUE(f.nav.sample_position({2.3f, 0, 0}, 0.2f, edge));
  f.nav.scene_unloading(f.world(), scene);
  EXPECT_FALSE(f.nav.has_mesh());
}
