// Morwick's decision, attack, capture, view cone, hearing and return on a small fixture house:
// the player stands at the origin with the camera 1.5 m up, so Morwick's feet at (0, 0, 2) are
// exactly 2.5 m from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/enemy/back_to_main_waypoint.h"
#include "game/enemy/for_sound_detection.h"
#include "tests/game/enemy/enemy_fixture.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::EnemyHouse;
using testing_support::logged_since;

// Each row gets its own house, runs one frame for the starts, sets the inputs and runs exactly one
// more. With R = 2.5 and V = 6, z = 8 gives d = 8.14 (beyond both), z = 4 gives 4.27 (between
// them, and beyond the 3 m for attacks), z = 2 gives exactly 2.5 and z = 1 gives 1.80.
TEST(EnemyDecision, ThePerFrameTable) {
  struct Case {
    const char* what;
    float z;  // her distance along z; d = sqrt(z^2 + 1.5^2)
    bool hiding, noise, armed;
    float health;
    // what one frame leaves
    bool chases, idles, rest_pose, attacks;
  } cases[] = {
      {"far from R and V: she idles on her round", 8, false, false, false, 10, false, true, true, false},
      {"between R and V: neither idle nor chase", 4, false, false, false, 10, false, false, true, false},
      {"exactly at R: she chases, and the standing pose still holds", 2, false, false, false, 10, true, false, true, false},
      {"hiding inside R: no chase, idle, her turn is kept", 1, true, false, false, 10, false, true, false, false},
      {"noise heard within 3 m: capture and attack (she turns to them)", 2, false, true, false, 10, true, false, false, true},
      {"noise heard beyond 3 m, not armed: chase only", 4, false, true, false, 10, true, false, true, false},
      {"armed, but health 2: no attack", 1, false, false, true, 2, true, false, false, false},
      {"noise heard while hiding: nothing", 1, true, true, false, 10, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyHouse h;
    h.frames(1);  // starts
    // Placing her also turns her to +z, a quarter turn from the rest pose, so a rest pose found
    // afterwards was set by the frame under test.
    h.place_morwick({0, 0, c.z});
    h.hands->PlayerisUnderbed = c.hiding;
    h.hands->frameSoundGot = c.noise;
    h.eyes->CanKill = c.armed;
    h.health->healthPoints = c.health;
    // She starts from "Run" so that finding "Idle" afterwards means the decision chose it and it
    // was not simply left over from the start.
    h.anim->play("Run");
    h.frames(1);
    EXPECT_EQ(h.agent->enabled(), c.chases);
    if (c.chases) {
      EXPECT_FLOAT_EQ(h.agent->speed, c.attacks ? 0.0f : kChaseSpeed) << "the capture stops her agent";
      EXPECT_TRUE(h.agent->has_destination());
    }
    EXPECT_EQ(h.anim->current_state() == "Idle", c.idles) << h.anim->current_state();
    EXPECT_EQ(h.rotated_to_rest(), c.rest_pose);
    EXPECT_EQ(h.health->healthPoints < c.health, c.attacks);
    // An attack leaves this flag false; in the rows without one it must still be true.
    EXPECT_EQ(h.enemy->damgeOnce, !c.attacks);
    if (c.attacks) {
      EXPECT_EQ(h.anim->current_state(), "Hit");
    }
    // One row has health this low: she is armed and close, but neither strikes nor raises the
    // punch flag.
    if (c.health <= 2) {
      EXPECT_FALSE(h.anim->get_bool("punch"));
    }
    // The distance runs from her feet to the camera, so the eye height counts: 2.25 is 1.5
    // squared.
    EXPECT_FLOAT_EQ(h.enemy->distance, std::sqrt(c.z * c.z + 2.25f));
  }
}

// Both chases switch her agent on; the difference is whether the path follower is paused with it.
TEST(EnemyDecision, ASightChaseHoldsHerPathEveryFrameANoiseChaseDoesNot) {
  for (bool noise : {false, true}) {
    SCOPED_TRACE(noise ? "noise chase" : "sight chase");
    EnemyHouse h;
    h.frames(1);
    // She must already be walking her path, so that there is a walk to pause.
    h.follower->start_moving();
    h.frames(1);
    // At z = 6 the distance is about 6.18, beyond V and beyond the 3 m for attacks, so the noise
    // alone causes that chase. At z = 2 it is exactly R, a chase by sight.
    h.place_morwick({0, 0, noise ? 6.0f : 2.0f});
    h.hands->frameSoundGot = noise;
    h.frames(1);
    EXPECT_TRUE(h.agent->enabled());
    EXPECT_EQ(h.follower->is_paused(), !noise);
  }
}

// Her facing has two sources: the direction of travel while the follower moves, and the fixed rest
// pose once it stops.
TEST(EnemyDecision, WalkingHerPathSheFacesWhereSheGoesStandingSheKeepsHerRestPose) {
  EnemyHouse h;
  h.frames(1);
  h.follower->start_moving();  // toward (-6, 0, 8), then along +x
  // From z = 20 the first point is over 13 m off, so after 2 s at speed 1 she is still on the
  // slanting approach, whose heading differs from the rest pose.
  h.run(2);
  ASSERT_TRUE(h.follower->is_moving());
  EXPECT_FALSE(h.rotated_to_rest()) << "a glide sideways along her path";
  h.follower->stop();
  h.frames(2);
  EXPECT_TRUE(h.rotated_to_rest());
}

// Goes through a full chase and return: path walk, sight chase, player out of reach, path again.
// The agent must drop its destination on the way back, so that the follower alone moves her.
TEST(EnemyDecision, OnceBackOnHerPathHerAgentLetsGoOfWhereItLastRan) {
  EnemyHouse h;
  h.frames(1);
  h.follower->start_moving();
  h.frames(1);
  h.place_morwick({0, 0, 2});
  h.frames(1);  // a sight chase: agent on, path held for 15 s
  ASSERT_TRUE(h.agent->has_destination());
  // At z = 9 the distance is about 9.12, beyond both R and V, so nothing starts a new chase.
  h.place_morwick({0, 0, 9});  // the player is out of reach again
  // Resumed by hand to save waiting out the 15 s hold.
  h.follower->resume();        // as the hold running out would
  h.frames(1);
  EXPECT_FALSE(h.agent->has_destination());
  const Vec3 at = h.morwick->transform().position();
  h.run(1);
  // At path speed 1 a second should carry her about a metre; half of that is enough to show that
  // she is not standing still.
  EXPECT_GT(glm::length(h.morwick->transform().position() - at), 0.5f) << "the path moves her on";
}

// FaceTarget is called directly, so the turn measured is a single step on top of the known facing
// +z.
TEST(EnemyAttack, FaceTargetTurnsHerFlatByFiveTimesTheFrameTime) {
  EnemyHouse h;
  h.frames(1);
  h.place_morwick({-3, 0, 0});  // the camera is to her +x, 1.5 m up
  h.enemy->FaceTarget();
  // The frame just run took 1/64 s, so the step is 5 / 64, about 0.08 of the quarter turn, or 7
  // degrees.
  const float dt = delta_time();
  const Quat expected = slerp(Quat(1, 0, 0, 0), look_rotation({1, 0, 0}), 5 * dt);
  EXPECT_LT(angle_between(h.morwick->transform().rotation(), expected), 0.01f);
  EXPECT_NEAR(h.morwick->transform().forward().y, 0, 1e-5f) << "she never tilts toward the camera's height";
}

// Attacks come 3 s apart for as long as health lasts. From 25 they leave 15, 5 and -5: the last
// one takes its full ten and health is not held at zero. The level then fails 3 s later, about 9 s
// in.
TEST(EnemyAttack, EachAttackTakesTenAndTheLevelFailsThreeSecondsAfterHealthIsGone) {
  struct Case {
    float health;
    std::vector<float> after_each;  // health after each attack, 3 s apart
  } cases[] = {{10, {0}}, {25, {15, 5, -5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    EnemyHouse h;
    h.frames(1);
    h.health->healthPoints = c.health;
    // The flag stays set for the whole test and she stands 2.5 m from the camera, so the attack is
    // held without a break.
    h.hands->frameSoundGot = true;
    h.place_morwick({0, 0, 2});
    const size_t since = log_count();
    const double start = game_time();
    h.frames(1);
    EXPECT_TRUE(logged_since(since, "comes in radius and hit == False"));
    EXPECT_TRUE(logged_since(since, "Ready To Kill "));
    // The first attack lands in the frame just run, so the list opens with the health after it,
    // not the starting health.
    std::vector<float> healths{h.health->healthPoints};
    std::vector<double> at{game_time() - start};
    // Negative means the level has not failed yet, which keeps the loop going.
    double failed_at = -1;
    // The 12 s limit ends the loop even if the level never fails; failed_at then stays at -1 and
    // the check on it below does not pass.
    while (game_time() - start < 12 && failed_at < 0) {
      h.frames(1);
      // Attacks are found by watching health change from frame to frame, so their times are exact
      // to one tick, within the 0.05 s allowed.
      if (h.health->healthPoints != healths.back()) {
        healths.push_back(h.health->healthPoints);
        at.push_back(game_time() - start);
      }
      if (h.failed_panel->active_self()) failed_at = game_time() - start;
    }
    EXPECT_EQ(healths, c.after_each);
    for (size_t k = 1; k < at.size(); ++k) EXPECT_NEAR(at[k] - at[k - 1], 3, 0.05) << "attack " << k;
    EXPECT_NEAR(failed_at - at.back(), 3, 0.05) << "the level fails 3 s after the attack that took the last health";
    EXPECT_FALSE(h.enemy->MorwickFootstepsSound->active_self());
  }
}

// Noise at 2.5 m holds the attack over all these frames. A scream restarted in each of them would
// stay near the beginning of its clip, so a play time that moves on shows that it was started
// once.
TEST(EnemyAttack, HerScreamSoundsOnceThroughAHeldAttack) {
  EnemyHouse h;
  h.frames(1);
  h.hands->frameSoundGot = true;
  h.place_morwick({0, 0, 2});
  h.frames(1);
  ASSERT_TRUE(h.enemy->MorwickSound->is_playing());
  const float into = h.enemy->MorwickSound->time();
  h.frames(10);
  EXPECT_GT(h.enemy->MorwickSound->time(), into) << "restarted every frame, a scream is a buzz";
}

TEST(EnemyCapture, TheCaptureFreezesBothAndShowsTheDeathViewThatThenFalls) {
  EnemyHouse h;
  h.frames(1);
  // Set walking first, so the check that the capture stops her path has something to stop.
  h.follower->start_moving();
  // Called directly, which runs the whole capture at once; the checks up to the first run() see
  // its immediate effects.
  h.eyes->ForOnlySoundDetectionKilled();
  auto& player_body = *h.player->get_component<RigidBody>();
  auto& her_body = *h.morwick->get_component<RigidBody>();
  EXPECT_FLOAT_EQ(player_body.mass, 40000);
  EXPECT_FLOAT_EQ(player_body.drag, 0);
  EXPECT_FLOAT_EQ(player_body.angular_drag, 0);
  EXPECT_EQ(player_body.constraints, Constraints::all());
  EXPECT_EQ(her_body.constraints, Constraints::all());
  // The player's body was a moving one until now; hers was kinematic from the fixture on.
  EXPECT_TRUE(player_body.is_kinematic && her_body.is_kinematic);
  EXPECT_FALSE(h.follower->is_moving());
  EXPECT_EQ(h.anim->current_state(), "Hit");
  EXPECT_TRUE(h.death_view->active_self());
  EXPECT_FALSE(h.controls->active_self());
  EXPECT_TRUE(h.eyes->CanKill);
  auto& fall = *h.death_view->get_component<RigidBody>();
  // 1.45 s and then 0.1 s more bracket the moment the view is let go, about 1.5 s after the
  // capture.
  h.run(1.45);
  EXPECT_TRUE(fall.is_kinematic);
  h.run(0.1);
  EXPECT_FALSE(fall.is_kinematic);
  EXPECT_TRUE(fall.use_gravity);
  // Taken once the fall has begun. The view starts at eye height and its small sphere comes to
  // rest on the floor, so half a metre of drop is well within reach.
  const float eye = h.death_view->transform().position().y;
  h.run(1);
  EXPECT_LT(h.death_view->transform().position().y, eye - 0.5f) << "the view drops to the floor";
}

// Contact needs two things at once: she is armed, and the player is not hiding. A contact lacking
// either one has the opposite effect and clears CanKill.
TEST(EnemyCapture, ContactCapturesOnlyWhenArmedAndTheyAreNotHiding) {
  struct Case {
    const char* what;
    bool armed, hiding;
    bool captures;
  } cases[] = {
      {"armed", true, false, true},
      {"not armed", false, false, false},
      {"armed, but hiding", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyHouse h;
    h.frames(1);
    // She waits out of reach while the flags are set, so the later move makes a fresh contact.
    h.place_morwick({0, 0, 5});
    // Switched on by hand, so the capture switching it off can be seen.
    h.agent->set_enabled(true);
    h.eyes->ReadyTokill = c.armed;
    h.eyes->CanKill = true;  // a contact that does not capture clears it
    h.hands->PlayerisUnderbed = c.hiding;
    // With no sight range and a tiny search radius, neither her view cone nor the decision can
    // change the flags before the contact does.
    h.sight->viewRadius = 0;
    h.eyes->viewRadius = 0;  // her eyes keep what the case says
    h.enemy->radiuToSearch = 0.1f;
    h.frames(2);
    // Her reach (0.8) and the player's capsule (0.3) overlap below 1.1 m, while the two body
    // capsules (0.28 + 0.3) would need 0.58. At 0.9 the reach touches and the bodies do not.
    h.place_morwick({0, 0, 0.9f});  // her reach touches the player
    h.frames(3);
    EXPECT_EQ(h.eyes->CanKill, c.captures);
    EXPECT_EQ(h.death_view->active_self(), c.captures);
    EXPECT_EQ(h.agent->enabled(), !c.captures) << "the contact capture switches her agent off";
  }
}

// The same box in the same place, solid or as a trigger volume, so its solidity alone decides
// whether CanKill survives.
TEST(EnemyCapture, AnyOtherSolidContactClearsTheCaptureAVolumeDoesNot) {
  for (bool solid : {true, false}) {
    SCOPED_TRACE(solid ? "a chair" : "a hearing volume");
    EnemyHouse h;
    h.frames(1);
    h.eyes->CanKill = true;
    h.place_morwick({5, 0, 5});
    // The near face lies 0.25 m from the centre of her reach along z, well inside its 0.8 m. The
    // last argument makes the box a trigger.
    h.box("thing", {5, 1.2f, 5.5f}, {0.5f, 0.5f, 0.5f}, !solid);
    h.frames(3);
    EXPECT_EQ(h.eyes->CanKill, !solid);
  }
}

// The view angle is 90 degrees, so the cone opens 45 to each side, and exactly 45 is already
// outside. Being seen is not enough to arm her: she must also be chasing with no noise heard. A
// blocked view disarms her, while a player outside the cone leaves the flag as it was.
TEST(EnemySight, TheViewCone) {
  struct Case {
    const char* what;
    float angle;  // degrees off her forward axis, level with her eyes
    bool wall, noise, agent_on, armed_before;
    bool seen, armed_after;
  } cases[] = {
      {"straight ahead, chasing by sight: armed", 0, false, false, true, false, true, true},
      {"inside the cone", 44, false, false, true, false, true, true},
      {"exactly half the angle: not seen", 45, false, false, true, false, false, false},
      {"behind a wall: disarmed", 0, true, false, true, true, false, false},
      {"out of the cone: changes nothing", 90, false, false, true, true, false, true},
      {"seen after a noise: never armed", 0, false, true, true, false, true, false},
      {"seen while not chasing: not armed", 0, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyHouse h;
    h.frames(1);
    // Her eyes at (0, 1.5, 10) look along +z; the player's origin sits 4 m away at eye height.
    h.enemy->set_enabled(false);  // the decision is not under test
    h.place_morwick({0, 0, 10});
    const float a = glm::radians(c.angle);
    // On a circle of 4 m around her, well inside the view radius of 10, so the angle decides and
    // not the distance.
    h.player->transform().set_position({4 * std::sin(a), 0, 10 + 4 * std::cos(a)});
    // Eyes, player origin and capsule centre are all brought to one height, so the angle in the
    // table is the true angle between them.
    h.eyes_object->transform().set_local_position({0, 0, 0});
    h.player->get_component<CapsuleCollider>()->center = {0, 0, 0};
    // Halfway between her at z = 10 and the player at z = 14, on the layer her obstacle mask looks
    // for.
    if (c.wall) h.box("wall", {0, 1, 12}, {3, 3, 0.2f}).set_layer(h.layer("Obstacle"));
    h.hands->frameSoundGot = c.noise;
    h.agent->set_enabled(c.agent_on);
    // Starting armed in two rows tells "disarmed" from "left alone": behind the wall the flag goes
    // off, out of the cone it stays on.
    h.eyes->ReadyTokill = c.armed_before;
    h.frames(2);
    EXPECT_EQ(!h.eyes->visibleTargets.empty(), c.seen);
    EXPECT_EQ(h.eyes->ReadyTokill, c.armed_after);
  }
}

// Angle 0 means straight ahead. With her turned 90 degrees that is +x in her own terms, but still
// +z when the angle is taken as global. No frame is run: the result comes from her transform
// alone.
TEST(EnemySight, DirFromAngleIsFlatAndAddsHerYawUnlessGlobal) {
  EnemyHouse h;
  h.morwick->transform().set_rotation(quat_from_euler({0, 90, 0}));
  const Vec3 local = h.eyes->DirFromAngle(0, false);
  const Vec3 global = h.eyes->DirFromAngle(0, true);
  EXPECT_NEAR(local.x, 1, 1e-5f);
  EXPECT_NEAR(local.z, 0, 1e-5f);
  EXPECT_NEAR(global.z, 1, 1e-5f);
  EXPECT_FLOAT_EQ(glm::length(h.eyes->DirFromAngle(37, false)), 1);
  EXPECT_FLOAT_EQ(h.eyes->DirFromAngle(37, false).y, 0);
}

// Being heard has four effects, checked together: the noise flag, a log line, her path paused and
// her agent set to chase speed. In the other rows all four must be absent.
TEST(EnemyHearing, AHearingVolumeGivesAWalkingPlayerAwayOnlyWhileArmed) {
  struct Case {
    const char* what;
    bool armed, hiding, player;
    bool heard;
  } cases[] = {
      {"armed", true, false, true, true},
      {"not armed", false, false, true, false},
      {"armed, hiding", true, true, true, false},
      {"armed, something else walks in", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyHouse h;
    h.frames(1);
    h.enemy->set_enabled(false);  // the decision is not under test
    // Her path has to be running for the volume to be able to pause it.
    h.follower->start_moving();
    Object& volume = h.box("Hearing", {0, 1, -5}, {2, 2, 2}, true);
    volume.add_component<forSoundDetection>();
    h.hands->detectionCollliderForSound = c.armed;
    h.hands->PlayerisUnderbed = c.hiding;
    // The same body walks in with its tag taken away, so the tag alone makes the difference.
    if (!c.player) h.player->set_tag("Untagged");
    const size_t since = log_count();
    // Moved in after the volume is in place, so the volume sees an entry.
    h.player->transform().set_position({0, 0, -5});
    h.frames(4);
    EXPECT_EQ(h.hands->frameSoundGot, c.heard);
    EXPECT_EQ(logged_since(since, "soundCollider"), c.heard);
    EXPECT_EQ(h.follower->is_paused(), c.heard);
    // Unheard, the agent must still have the speed a newly made one has.
    EXPECT_FLOAT_EQ(h.agent->speed, c.heard ? kChaseSpeed : NavAgent().speed);
  }
}

// For her, one entry disarms the hearing volumes, swaps the follower's path for the main one and
// sets it moving. For anything else all three stay as they were.
TEST(EnemyHearing, AReturnPointSendsHerBackToHerRoundAndTakesNoOneElse) {
  for (bool her : {true, false}) {
    SCOPED_TRACE(her ? "Morwick walks in" : "something else walks in");
    EnemyHouse h;
    h.frames(1);
    h.enemy->set_enabled(false);
    Object& round = h.world().create_object("Round");
    auto& main_path = round.add_component<Path>();
    for (Vec3 p : {Vec3(8, 0, -8), Vec3(8, 0, 8)}) h.world().create_object("point", &round).transform().set_position(p);
    h.hands->MorwickMain = h.morwick;
    // The return point is given no path of its own; it takes this one from the player's
    // controller.
    h.hands->pathContainerMainPath = &main_path;
    h.hands->detectionCollliderForSound = true;
    h.box("Return", {-5, 1, -5}, {0.7f, 1.6f, 0.7f}, true).add_component<backtoMainWayPointMorwick>();
    // Morwick herself still walks in, without her tag, so size, body and place are the same in
    // both cases.
    if (!her) h.morwick->set_tag("Untagged");
    h.place_morwick({-5, 0, -5});
    h.frames(4);
    EXPECT_EQ(h.hands->detectionCollliderForSound, !her);
    EXPECT_EQ(h.follower->path.get() == &main_path, her);
    // The follower is never started in this test, so movement here can come only from the return
    // point.
    EXPECT_EQ(h.follower->is_moving(), her);
  }
}
