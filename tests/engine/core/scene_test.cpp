// Scene loads by index and name, at the end of the frame and in the background.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::journal;
using testing_support::Probe;
using testing_support::TestWorld;
using testing_support::use_stand_in_scenes;

TEST(SceneLoad, AppliesAtTheEndOfTheFrameSoLaterStepsStillRun) {
  TestWorld t;
  use_stand_in_scenes(t.world());
  struct Loader : Component {
    int after = 0;
    void on_frame() override { world().scenes().load(2); }
    void on_late_frame() override { ++after; }
  };
  auto& l = t.world().create_object("loader").add_component<Loader>();
  Ref<Loader> ref = &l;
  t.frames(1);
  EXPECT_EQ(t.world().scenes().active_index(), 2);
  EXPECT_EQ(t.world().scenes().active_name(), "MainMenu");
  EXPECT_FALSE(ref) << "the old scene's objects are gone";
  EXPECT_NE(t.world().find("StandIn"), nullptr);
}

TEST(SceneLoad, ByNameAndRejectsUnknownScenes) {
  TestWorld t;
  use_stand_in_scenes(t.world());
  t.world().scenes().load("MainMenu");
  t.frames(1);
  EXPECT_EQ(t.world().scenes().active_index(), 2);
  const size_t before = log_count();
  t.world().scenes().load("NoSuchScene");
  t.world().scenes().load(99);
  t.frames(1);
  EXPECT_EQ(t.world().scenes().active_name(), "MainMenu");
  // Two refusals.
  size_t errors = 0;
  // The comparison gives true or false, which adds 1 or 0. The unknown name and the index 99
  // should make 2.
  for (const auto& line : log_lines_since(before)) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 2u);
}

TEST(SceneLoad, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  TestWorld t;
  use_stand_in_scenes(t.world());
  auto op = t.world().scenes().load_async("MainMenu");
  // Has to come before the first frame, or the load could finish and switch scenes by itself.
  op->set_allow_activation(false);
  float last = 0;
  for (int i = 0; i < 10; ++i) {
    t.frames(1);
    EXPECT_GE(op->progress(), last) << "progress never goes back";
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->done());
  EXPECT_EQ(t.world().scenes().active_index(), -1);
  op->set_allow_activation(true);
  t.frames(1);
  EXPECT_TRUE(op->done());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(t.world().scenes().active_name(), "MainMenu");
}

TEST(SceneLoad, RoutineCanWaitForABackgroundLoad) {
  TestWorld t;
  use_stand_in_scenes(t.world());
  struct Waiter : Component {
    bool resumed = false;
    // The operation is taken by value, so the coroutine keeps its own share of it while it is
    // suspended.
    Routine Go(std::shared_ptr<LoadOperation> op) {
      co_await *op;
      resumed = true;
    }
  };
  Object& kept = t.world().create_object("kept");
  // Without this the load would destroy the object together with its waiting routine, and resumed
  // could not be read afterwards.
  kept.keep_across_loads();
  auto& w = kept.add_component<Waiter>();
  auto op = t.world().scenes().load_async(3);
  w.start_routine(w.Go(op));
  t.frames(2);
  EXPECT_FALSE(w.resumed);
  t.frames(3);
  EXPECT_TRUE(w.resumed);
  EXPECT_EQ(t.world().scenes().active_index(), 3);
}

TEST(SceneLoad, UnloadRunsDisableAndDestroyHooks) {
  TestWorld t;
  use_stand_in_scenes(t.world());
  t.world().create_object("o").add_component<Probe>().label = "old";
  journal().clear();
  t.world().scenes().load(0);
  t.frames(1);
  // The old object still gets its whole frame, from start to late, before it is disabled and
  // destroyed.
  EXPECT_EQ(journal(), (std::vector<std::string>{"old:start", "old:frame", "old:late", "old:disable", "old:destroy"}));
}
