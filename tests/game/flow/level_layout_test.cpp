// A level's own layout of the house, on Morwick's small test house: what a level lists wins
// over the house as built, and a level that lists nothing leaves it as it was.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "game/flow/level_layout.h"
#include "game/player/open_door_morwick.h"
#include "tests/game/enemy/enemy_fixture.h"

using namespace engine;
using testing_support::EnemyHouse;

namespace {

/// The house's side of it: a key, a door standing open, a chair the level takes away, Morwick's
/// door opener (off, as her prefab has it), a second round for her, and a level object (off).
struct LayoutHouse : EnemyHouse {
  Object* key = nullptr;
  DoorNew* door = nullptr;
  Object* chair = nullptr;
  OpenDoorMorwick* opener = nullptr;
  Path* round = nullptr;
  Object* level = nullptr;
  LevelLayout* layout = nullptr;

  LayoutHouse() {
    key = &world().create_object("Key");
    key->transform().set_position({1, 0.5f, 1});
    Object& hinge = world().create_object("Door");
    door = &hinge.add_component<DoorNew>();
    door->open = true;
    door->doorOpenAngel = 90;
    door->doorCloseAngel = 0;
    hinge.transform().set_local_rotation(quat_from_euler({0, 90, 0}));
    chair = &world().create_object("Chair");
    Object& sense = world().create_object("DoorSense", morwick);
    opener = &sense.add_component<OpenDoorMorwick>();
    opener->set_enabled(false);
    Object& other = world().create_object("Backwards");
    round = &other.add_component<Path>();
    for (Vec3 p : {Vec3(6, 0, 8), Vec3(-6, 0, 8)}) world().create_object("point", &other).transform().set_position(p);
    hands->pathContainerMainPath = path;

    level = &world().create_object("Level");
    level->set_active(false);
    layout = &level->add_component<LevelLayout>();
  }
  Object& mark(Vec3 at, Vec3 euler) {
    Object& m = world().create_object("Mark", level);
    m.transform().set_position(at);
    m.transform().set_rotation(quat_from_euler(euler));
    return m;
  }
};

}  // namespace

TEST(LevelLayout, TheLevelsMarksAndSettingsWinOverTheHouse) {
  LayoutHouse h;
  Object& spot = h.mark({3, 0.8f, -2}, {0, 30, 0});
  h.layout->places = {{h.key, &spot}};
  h.layout->hide = {h.chair};
  h.layout->doors = {{h.door, false}};
  h.layout->route = h.round;
  h.layout->chaseRadius = 4;
  h.layout->viewRadius = 12;
  h.layout->viewAngle = 130;
  h.layout->opensDoors = true;
  // The briefing freezes play: what the level sets must hold before a single frame has run.
  set_time_scale(0);
  h.level->set_active(true);

  EXPECT_LT(glm::distance(h.key->transform().position(), Vec3(3, 0.8f, -2)), 1e-5f);
  EXPECT_LT(angle_between(h.key->transform().rotation(), quat_from_euler({0, 30, 0})), 1e-4f);
  EXPECT_FALSE(h.chair->active_self());
  EXPECT_FALSE(h.door->open);
  EXPECT_LT(angle_between(h.door->transform().local_rotation(), Quat(1, 0, 0, 0)), 1e-4f)
      << "the door is shut at once, not left to swing while play is frozen";
  EXPECT_EQ(h.follower->path.get(), h.round);
  EXPECT_EQ(h.hands->pathContainerMainPath.get(), h.round) << "her way back from a noise leads to the new round";
  EXPECT_FLOAT_EQ(h.enemy->radiuToSearch, 4);
  EXPECT_FLOAT_EQ(h.eyes->viewRadius, 12);
  EXPECT_FLOAT_EQ(h.eyes->viewAngle, 130);
  EXPECT_TRUE(h.opener->enabled());
  set_time_scale(1);
}

TEST(LevelLayout, ALevelThatListsNothingLeavesTheHouseAsItWas) {
  LayoutHouse h;
  h.level->set_active(true);
  h.frames(2);

  EXPECT_LT(glm::distance(h.key->transform().position(), Vec3(1, 0.5f, 1)), 1e-5f);
  EXPECT_TRUE(h.chair->active_self());
  EXPECT_TRUE(h.door->open);
  EXPECT_EQ(h.follower->path.get(), h.path);
  EXPECT_EQ(h.hands->pathContainerMainPath.get(), h.path);
  EXPECT_FLOAT_EQ(h.enemy->radiuToSearch, 2.5f);
  EXPECT_FLOAT_EQ(h.eyes->viewRadius, 10);
  EXPECT_FLOAT_EQ(h.eyes->viewAngle, 90);
  EXPECT_FALSE(h.opener->enabled()) << "the tutorial's doors stay as they stand";
}

TEST(LevelLayout, APlaceWithoutItsMarkIsSkippedAndTheRestApplied) {
  LayoutHouse h;
  Object& spot = h.mark({-2, 0, 4}, {0, 0, 0});
  Object& gone = h.mark({9, 9, 9}, {0, 0, 0});
  h.layout->places = {{h.chair, &gone}, {h.key, &spot}};
  h.world().destroy_immediate(gone);
  h.level->set_active(true);

  EXPECT_LT(glm::distance(h.chair->transform().position(), Vec3(0, 0, 0)), 1e-5f);
  EXPECT_LT(glm::distance(h.key->transform().position(), Vec3(-2, 0, 4)), 1e-5f);
}
