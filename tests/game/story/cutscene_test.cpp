// The intro cutscene on a small road built in code: the car drives to its stop on a real
// navigation mesh, the timeline runs from its arrival to the second, the skip button is offered
// only after a full viewing, and the camera shake and clip speed helpers.
#include <gtest/gtest.h>

#include <map>

#include "backends/bullet/bullet_backend.h"
#include "backends/detour/detour_backend.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/platform/local_ad_client.h"
#include "engine/prefs/prefs.h"
#include "game/story/anim_speed.h"
#include "game/story/camera_shake.h"
#include "game/story/cut_scene_controller.h"
#include "tests/game/frontend/services_fixture.h"

using namespace engine;
using testing_support::ServicesWorld;

namespace {
// Runs the intro cutscene's controller frame by frame in a world built in code and checks what it
// switches and when. One fixture puts the car, cast and sounds under an inactive root and fills
// the controller's fields; a test adjusts what it needs, then activates the root, which starts the
// scene. Timeline times count from the car's arrival, so that test first drives the car to its
// stop. The last two tests need no cast and try one helper component each in a bare world. Frames
// last 1/64 s, which binary floats hold exactly.
constexpr float kCutsceneDt = 1.0f / 64;

/// The cutscene's cast: every object, agent, animator and sound the controller names.
struct Cutscene : ServicesWorld {
  CutSceneController* c = nullptr;
  Object* root = nullptr;
  // Keyed by the controller's own field names. Looking up a name that was never created adds a
  // null entry instead of failing, so a misspelt name shows up only when the pointer is used.
  std::map<std::string, Object*> o;
  std::map<std::string, AudioSource*> sound;
  // Index i means the same person in an agent list and its animator list: member() appends the
  // animator and returns the agent, which the constructor appends in the same pass.
  std::vector<NavAgent*> walkers, runners;
  std::vector<AnimationController*> walk_anims, run_anims;

  Cutscene() {
    install_bullet_physics(t.world());
    NavigationSystem& nav = install_detour_navigation(t.world());
    Object& road = t.world().create_object("Road");
    road.set_layer(t.world().build().layer_index("Walkable"));
    // With a box 0.2 high centred at -0.1, the road's top lies at y = 0, the height at which the
    // car, its stop and the door are placed. It spans x from -10 to 10 and z from -30 to 30, so
    // all three stand on it.
    road.transform().set_position({0, -0.1f, 0});
    road.add_component<BoxCollider>().size = {20, 0.2f, 60};
    // The mesh is built after the road has its collider and layer, and before any of the cast is
    // created.
    EXPECT_EQ(nav.build(NavSettings::defaults(t.world().build())), NavStatus::Ok);

    root = &t.world().create_object("Cutscene");
    root->set_active(false);  // fields first, then creation, as a scene file does
    for (const char* name : {"camera", "camera1", "carStopCamera", "cameraForMorwick", "CarblastCamera", "fadeImage",
                             "Family", "familyInsideCar", "familyLookAtHome", "familymove", "familyAtHome",
                             "MorwickActive", "particcle", "familyThatsRunsTowardsCar", "carfamily1", "carfamily2",
                             "carfamily3", "carBonet", "carparticle", "fireincar", "SkipbuttonUI"}) {
      o[name] = &t.world().create_object(name, root);
      const std::string n = name;
      // What the timeline switches off without first switching on has to start active, such as
      // camera1 and carfamily2. The rest start inactive, so that being switched on is a visible
      // change.
      o[name]->set_active(n == "camera" || n == "camera1" || n == "carfamily1" || n == "carfamily2" ||
                          n == "carfamily3" || n == "carBonet" || n == "MorwickActive");
    }
    o["camera"]->add_component<CameraShake>().set_enabled(false);
    o["carBonet"]->add_component<AnimationController>();
    // Starts disabled so that the check at 15 s can see the controller enable it.
    o["MorwickActive"]->add_component<AnimationController>().set_enabled(false);
    Object& car = t.world().create_object("Car", root);
    car.transform().set_position({0, 0, -25});
    Object& stop = t.world().create_object("Stop", root);
    stop.transform().set_position({0, 0, 10});
    Object& door = t.world().create_object("Door", root);
    door.transform().set_position({5, 0, 20});

    c = &root->add_component<CutSceneController>();
    c->agent_car = &car.add_component<NavAgent>();
    // With no stopping distance the car aims for the stop point itself, 35 units up the road from
    // z = -25 to z = 10.
    c->agent_car->stopping_distance = 0;
    c->carStopPoint1 = &stop;
    c->pointAtHome = &door;
    c->towardsCarPosition = &stop;
    // Walkers and runners share the same four starting places, but their groups are active at
    // different times: familymove from 10 s to 14 s, the runners' group from 18 s.
    for (int i = 0; i < 4; ++i) {
      walkers.push_back(&member(*o["familymove"], "Walker", i, "walk", walk_anims));
      runners.push_back(&member(*o["familyThatsRunsTowardsCar"], "Runner", i, "Run", run_anims));
    }
    c->familyMember1 = walkers[0], c->familyMember2 = walkers[1], c->familyMember3 = walkers[2];
    c->familyMember4 = walkers[3];
    c->familymembr1 = walk_anims[0], c->familymembr2 = walk_anims[1], c->familymembr3 = walk_anims[2];
    c->familymembr4 = walk_anims[3];
    c->familyRunsTowardsCar1 = runners[0], c->familyRunsTowardsCar2 = runners[1];
    c->familyRunsTowardsCar3 = runners[2], c->familyRunsTowardsCar4 = runners[3];
    c->familyRunTowardsCarAnim1 = run_anims[0], c->familyRunTowardsCarAnim2 = run_anims[1];
    c->familyRunTowardsCarAnim3 = run_anims[2], c->familyRunTowardsCarAnim4 = run_anims[3];
    Ref<Object>* objects[] = {&c->camera, &c->camera1, &c->carStopCamera, &c->cameraForMorwick, &c->CarblastCamera,
                              &c->fadeImage, &c->Family, &c->familyInsideCar, &c->familyLookAtHome, &c->familymove,
                              &c->familyAtHome, &c->MorwickActive, &c->particcle, &c->familyThatsRunsTowardsCar,
                              &c->carfamily1, &c->carfamily2, &c->carfamily3, &c->carBonet, &c->carparticle,
                              &c->fireincar, &c->SkipbuttonUI};
    const char* names[] = {"camera", "camera1", "carStopCamera", "cameraForMorwick", "CarblastCamera", "fadeImage",
                           "Family", "familyInsideCar", "familyLookAtHome", "familymove", "familyAtHome",
                           "MorwickActive", "particcle", "familyThatsRunsTowardsCar", "carfamily1", "carfamily2",
                           "carfamily3", "carBonet", "carparticle", "fireincar", "SkipbuttonUI"};
    // The two lists pair up by position only, so a new field needs its entry at the same index in
    // both. The loop counts by the names, and a names list longer than the pointers would read
    // past their end.
    for (size_t i = 0; i < std::size(names); ++i) *objects[i] = o[names[i]];
    Ref<AudioSource>* sources[] = {&c->CarRunSound, &c->CarStopSound,   &c->CarBonnetSound, &c->familylookatHometSound,
                                   &c->footstaps,   &c->DoorKnock,      &c->morwickOutSound, &c->ScreamSound,
                                   &c->fireSound};
    const char* sound_names[] = {"CarRunSound", "CarStopSound",    "CarBonnetSound", "familylookatHometSound",
                                 "footstaps",   "DoorKnock",       "morwickOutSound", "ScreamSound", "fireSound"};
    for (size_t i = 0; i < std::size(sound_names); ++i) {
      AudioSource& s = t.world().create_object(sound_names[i], root).add_component<AudioSource>();
      s.clip = AssetRef<AudioClip>("knock");
      // A looping clip does not run out by itself, so when a test finds a source silent, the
      // clip's length cannot be the reason.
      s.loop = true;
      sound[sound_names[i]] = &s;
      *sources[i] = &s;
    }
  }
  NavAgent& member(Object& group, const char* kind, int i, const char* state, std::vector<AnimationController*>& anims) {
    Object& m = t.world().create_object(kind + std::to_string(i + 1), &group);
    // The four stand one unit apart at x = -2, -1, 0 and 1, two units short of the car's stop at z
    // = 10.
    m.transform().set_position({-2.0f + i, 0, 8});
    auto& anim = m.add_component<AnimationController>();
    anim.states.push_back({state, {}, 1});
    anims.push_back(&anim);
    return m.add_component<NavAgent>();
  }
  double now() { return t.world().clock().time; }
  /// Starts the scene and runs until the car has arrived; the arrival's game time.
  double arrive() {
    root->set_active(true);
    // The loop gives up after 64 x 30 frames, 30 s of game time, so a car that never arrives fails
    // the check below instead of hanging the test. Nothing in the first second is accepted as an
    // arrival.
    for (int i = 0; i < 64 * 30 && !(c->a && o["fadeImage"]->active_self() && now() > 1); ++i) t.frames(1, kCutsceneDt);
    EXPECT_TRUE(o["fadeImage"]->active_self()) << "the car arrived";
    return now();
  }
};
}  // namespace

TEST(CutSceneController, TimelineRunsFromTheCarsArrivalToTheSecond) {
  Cutscene s;
  const double t0 = s.arrive();
  // Only overshoot is limited here: the stop is at z = 10, and the car may be at most 0.1 beyond
  // it.
  EXPECT_LT(s.c->agent_car->transform().position().z, 10.1f);
  EXPECT_FALSE(s.sound["CarStopSound"]->is_playing());
  EXPECT_TRUE(s.o["camera"]->get_component<CameraShake>()->enabled()) << "enabled while braking";
  EXPECT_FALSE(s.sound["CarRunSound"]->is_playing());
  // At each step's second: what it switched on (true) or off (false).
  struct Step {
    double t;
    const char* object;
    bool active;
  };
  // Must stay sorted by time, with equal times next to each other, because the loop below handles
  // each run of equal times as one group. fadeImage is switched on at both 4 s and 23 s, so it
  // also has to go off before each of them.
  const Step steps[] = {
      {1, "Family", true},          {1, "carStopCamera", true},    {1, "camera1", false},
      {1, "familyInsideCar", false}, {1, "carparticle", true},      {4, "fadeImage", true},
      {4, "Family", false},         {6, "familyLookAtHome", true}, {6, "carStopCamera", false},
      {10, "familymove", true},     {10, "familyLookAtHome", false}, {14, "familyAtHome", true},
      {14, "familymove", false},    {15, "cameraForMorwick", true}, {15, "particcle", true},
      {15, "familyAtHome", false},  {18, "familyThatsRunsTowardsCar", true}, {18, "carfamily2", false},
      {18, "cameraForMorwick", false}, {20, "CarblastCamera", true}, {20, "fireincar", true},
      {23, "fadeImage", true}};
  // The walkers pass close by the stopped car and nudge it: the timeline carries on regardless.
  for (size_t first = 0; first < std::size(steps);) {
    const double at = steps[first].t;
    size_t end = first;
    while (end < std::size(steps) && steps[end].t == at) ++end;
    // Each group is read 0.05 s before and 0.05 s after its time, a little over three frames
    // either way. For the group at 4 s that means 3.95 and 4.05 after arrival. The margin absorbs
    // the frame steps, while a switch made clearly early or late still fails.
    s.t.run_for(t0 + at - 0.05 - s.now(), kCutsceneDt);
    std::vector<bool> before;
    for (size_t i = first; i < end; ++i) before.push_back(s.o[steps[i].object]->active_self());
    s.t.run_for(t0 + at + 0.05 - s.now(), kCutsceneDt);
    for (size_t i = first; i < end; ++i) {
      EXPECT_EQ(s.o[steps[i].object]->active_self(), steps[i].active) << steps[i].object << " at " << at << " s";
      // The object must have been in the opposite state just before. Without this, a step that
      // happened too early, or an object that never changed, would pass.
      EXPECT_NE(before[i - first], steps[i].active) << steps[i].object << " switched before " << at << " s";
    }
    if (at == 1) {
      EXPECT_TRUE(s.o["carBonet"]->get_component<AnimationController>()->enabled());
    }
    if (at == 10) {
      const float speeds[] = {2, 1.7f, 1.8f, 2.6f};
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s.walkers[i]->speed, speeds[i]);
        EXPECT_EQ(s.walk_anims[i]->current_state(), "walk");
        // All four walkers head for the door's position, which the fixture set through
        // pointAtHome.
        EXPECT_EQ(s.walkers[i]->destination(), Vec3(5, 0, 20));
      }
      EXPECT_TRUE(s.sound["footstaps"]->is_playing());
    }
    if (at == 14) {
      EXPECT_FALSE(s.sound["footstaps"]->is_playing());
    }
    if (at == 15) {
      EXPECT_TRUE(s.o["MorwickActive"]->get_component<AnimationController>()->enabled());
    }
    if (at == 18) {
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s.run_anims[i]->current_state(), "Run");
    }
    first = end;
  }
  EXPECT_EQ(prefs().get_int("Skipwala", 0), 0) << "not before the end";
  s.t.run_for(t0 + 24.9 - s.now(), kCutsceneDt);
  // The fixture makes its objects directly in the world, so no scene is active until the
  // controller loads TapToPlay at 25 s.
  EXPECT_EQ(s.t.world().scenes().active_index(), -1) << "still the cutscene at 24.9 s";
  s.t.run_for(t0 + 25.05 - s.now(), kCutsceneDt);
  EXPECT_EQ(prefs().get_int("Skipwala", 0), 1);
  EXPECT_EQ(s.t.world().scenes().active_name(), "TapToPlay");
}

TEST(CutSceneController, TimelineWaitsForTheCarsPathBeforeItsArrivalCounts) {
  Cutscene s;
  // This has to come before the root is activated, so that the controller starts with an agent
  // that has no path. A distance of 0 would otherwise look like a car already at its stop.
  s.c->agent_car->set_enabled(false);  // no path yet: the distance reads 0
  s.root->set_active(true);
  s.t.run_for(3, kCutsceneDt);
  EXPECT_FALSE(s.o["fadeImage"]->active_self());
  EXPECT_FALSE(s.c->is_invoking("familyActive"));
  s.c->agent_car->set_enabled(true);
  s.t.run_for(0.5, kCutsceneDt);
  // At speed 6 the car covers at most 3 of its 35 units in half a second, so well over 6 must
  // remain.
  EXPECT_GT(s.c->agent_car->remaining_distance(), 6) << "driving";
  EXPECT_FALSE(s.c->a);
  EXPECT_TRUE(s.o["familyInsideCar"]->active_self());
}

TEST(CutSceneController, SkipButtonOnlyForAPlayerWhoWatchedItAndSkippingMarksNothing) {
  // The three cases are no stored value, a stored 0 and a stored 1. An empty optional never equals
  // 1, so the button is expected only in the last case.
  for (const std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}}) {
    Cutscene s;
    s.set_switch("Skipwala", stored);
    s.root->set_active(true);
    s.t.frames(2, kCutsceneDt);
    EXPECT_EQ(s.o["SkipbuttonUI"]->active_self(), stored == 1);
    // Called directly, so skipping is tried even in the two cases where the button is hidden.
    s.c->skipButton();
    s.t.frames(1, kCutsceneDt);
    EXPECT_EQ(s.t.world().scenes().active_name(), "TapToPlay");
    // Skipping may neither create the key nor change it: a player without one still has none
    // afterwards, and a stored 0 or 1 stays as it was.
    EXPECT_EQ(prefs().has_key("Skipwala"), stored.has_value());
    EXPECT_EQ(prefs().get_int("Skipwala", 0), stored.value_or(0));
  }
}

TEST(CutSceneController, StartStopsTheMenuMusicAndTakesAnAdBreak) {
  for (const bool video_ready : {true, false}) {
    Cutscene s;
    // Both placements get the same answer, so the outcome does not depend on which of them the
    // controller asks for.
    s.video->set_ready("defaultVideo", video_ready);
    s.video->set_ready("rewardedVideo", video_ready);
    SoundController::instance_->MenuMusicPlay();
    // The music must really be playing first, or its silence after the start would prove nothing.
    ASSERT_TRUE(s.music->is_playing());
    const size_t since = log_count();
    s.root->set_active(true);
    s.t.frames(1, kCutsceneDt);
    EXPECT_FALSE(s.music->is_playing());
    EXPECT_FLOAT_EQ(s.c->agent_car->speed, 6);
    EXPECT_TRUE(s.sound["CarRunSound"]->is_playing());
    EXPECT_EQ(testing_support::logged_since(since, "Ads Shows RewardedVideo Vexa"), video_ready);
    EXPECT_EQ(s.ads->is_loading(AdChannel::Interstitial), !video_ready) << "the interstitial instead";
    // After a single frame the banner may still be loading or already be showing, so either state
    // counts.
    EXPECT_TRUE(s.ads->is_loading(AdChannel::Banner) || !s.ads->banners_on_screen(AdChannel::Banner).empty());
  }
}

TEST(CameraShake, ShakesInsideItsRadiusThenRestsWhereItWasEnabled) {
  testing_support::TestWorld t;
  Object& cam = t.world().create_object("Cam");
  cam.transform().set_local_position({1, 2, 3});
  CameraShake& shake = cam.add_component<CameraShake>();
  // The 20 frames below take 0.3125 s, so the camera is still shaking throughout the loop. The
  // further 0.5 s brings the total to 0.8125 s, past the end of the shake.
  shake.shakeDuration = 0.5f;
  shake.shakeAmount = 0.3f;
  EXPECT_EQ(shake.camTransform.get(), &cam) << "its own object when unset";
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    t.frames(1, kCutsceneDt);
    const float off = glm::length(cam.transform().local_position() - Vec3(1, 2, 3));
    EXPECT_LE(off, 0.3f + 1e-5f);
    // The distance limit alone would also accept a camera that never moves, so at least one frame
    // must show an offset.
    moved |= off > 0;
  }
  EXPECT_TRUE(moved);
  t.run_for(0.5, kCutsceneDt);
  // The component counts down this very field and leaves it at exactly 0, not slightly below.
  EXPECT_EQ(shake.shakeDuration, 0);
  EXPECT_EQ(cam.transform().local_position(), Vec3(1, 2, 3));
}

TEST(animSpeed, SetsTheNamedClipsSpeedWhenItStarts) {
  testing_support::TestWorld t;
  Object& o = t.world().create_object("Walker");
  ClipPlayer& player = o.add_component<ClipPlayer>();
  animSpeed& speed = o.add_component<animSpeed>();
  // Set after the component is added but before the first frame, in time for its start to read it.
  speed.clipName = "walk";
  EXPECT_FLOAT_EQ(speed.s, 0.2f);
  t.frames(1);
  EXPECT_FLOAT_EQ(player.speed("walk"), 0.2f);
  // Other clips keep the normal speed of 1, so the change applies by name and not to the whole
  // player.
  EXPECT_FLOAT_EQ(player.speed("run"), 1);
}
