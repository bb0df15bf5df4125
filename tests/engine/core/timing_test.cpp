// Game time, the time scale, fixed physics steps, delayed calls and routines.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::journal;
using testing_support::Probe;
using testing_support::TestWorld;

namespace {
// Members are built in declaration order, so the world exists before the object and the probe that
// refer into it. The constructor then runs one frame to get the probe's start-up over with and
// empties the journal, so a test sees only entries it caused itself. The game clock therefore
// already stands one frame past zero when a test begins.
struct OneProbe {
  TestWorld t;
  Object& o = t.world().create_object("o");
  Probe& p = o.add_component<Probe>();
  OneProbe() {
    t.frames(1);
    journal().clear();
  }
};
}  // namespace

TEST(Time, FrameTimeIsCappedAndScaled) {
  TestWorld t;
  // A frame of 2 s counts as 1/3 s of game time. The 0.1 s frame below stays under that cap, so
  // only the scale changes it: 0.1 * 0.5 = 0.05, while the unscaled delta keeps 0.1.
  t.frames(1, 2.0f);
  EXPECT_FLOAT_EQ(t.world().clock().delta, 1.0f / 3);
  t.world().clock().scale = 0.5f;
  t.frames(1, 0.1f);
  EXPECT_FLOAT_EQ(t.world().clock().delta, 0.05f);
  EXPECT_FLOAT_EQ(t.world().clock().unscaled_delta, 0.1f);
}

TEST(Time, PhysicsStepsConsumeGameTimeInFixedSteps) {
  OneProbe s;
  // 50 steps in a second make a step 0.02 s, longer than a 1/60 s frame, so some frames run no
  // step and the remainder is carried over. With the fixture's own frame, 61 frames hold about
  // 1.017 s, which is still 50 whole steps.
  s.t.frames(60);  // one second at 60 fps
  EXPECT_EQ(s.p.physics_steps, 50);
  set_time_scale(0);
  s.t.frames(60);
  EXPECT_EQ(s.p.physics_steps, 50) << "no step at time scale 0";
}

TEST(Invoke, ZeroDelayRunsInTheSameFrameEvenAtTimeScaleZero) {
  OneProbe s;
  set_time_scale(0);
  // invoke only queues the call, hence the count of 0 right after it. With no delay the call is
  // already due, so the next frame runs it although the clock does not move.
  s.p.invoke("Ping", 0);
  EXPECT_EQ(s.p.calls, 0);
  s.t.frames(1);
  EXPECT_EQ(s.p.calls, 1);
  // Called from a frame hook, it runs in step 6 of that frame, after every on_frame.
  journal().clear();
  struct Caller : Component {
    Ref<Probe> target;
    void on_frame() override {
      // Clearing the target after the first call keeps later frames from queueing Ping again,
      // which would spoil the count below.
      if (target) target->invoke("Ping", 0);
      target = nullptr;
    }
  };
  auto& caller = s.o.add_component<Caller>();
  caller.target = &s.p;
  s.t.frames(1);  // starts the caller
  s.t.frames(1);
  // Ping writes to the journal too, so the late hook being the last entry shows that Ping did not
  // run after it. The count of 2 shows that it ran at all.
  EXPECT_EQ(journal().back(), "probe:late");
  EXPECT_EQ(s.p.calls, 2);
}

TEST(Invoke, NothingElseAdvancesAtTimeScaleZero) {
  OneProbe s;
  s.p.invoke("Ping", 0.5f);
  set_time_scale(0);
  // The delay is counted in game time: 600 frames at scale 0 use up none of the 0.5 s, and the
  // whole of it still has to pass once the scale is back at 1.
  s.t.frames(600);
  EXPECT_EQ(s.p.calls, 0);
  set_time_scale(1);
  s.t.run_for(0.5);
  EXPECT_EQ(s.p.calls, 1);
}

TEST(Invoke, TinyTimeScaleNearlyStopsTime) {
  OneProbe s;
  s.p.invoke("Ping", 1.0f);
  set_time_scale(1e-5f);
  s.t.frames(6000);  // 100 s of real time is 1 ms of game time
  EXPECT_EQ(s.p.calls, 0);
  // The 1/60 s taken off is the fixture's own frame, run at full scale. Each of the 6000 frames
  // adds only about 1.7e-7 s, so the clock must not lose such small increments to rounding.
  EXPECT_NEAR(s.t.world().clock().time - 1.0 / 60, 100 * 1e-5, 1e-6);
}

TEST(Invoke, RepeatingCallsRunAtTheirIntervalUntilCancelled) {
  OneProbe s;
  s.p.invoke_repeating("Ping", 0, 1.0f);
  s.t.frames(1);
  EXPECT_EQ(s.p.calls, 1) << "the first call comes at once";
  // Three more intervals of 1 s end within 3.01 s, which makes calls two, three and four.
  s.t.run_for(3.01, 0.01f);
  EXPECT_EQ(s.p.calls, 4);
  EXPECT_TRUE(s.p.is_invoking("Ping"));
  s.p.cancel_invokes();
  // Long enough for three more calls if the repeat were still queued. Without a name, is_invoking
  // asks about every pending call of the component.
  s.t.run_for(3, 0.1f);
  EXPECT_EQ(s.p.calls, 4);
  EXPECT_FALSE(s.p.is_invoking());
}

TEST(Invoke, CancelInsideTheCallStopsTheRepeat) {
  OneProbe s;
  // StopAll cancels the component's calls while it is itself being called. A scheduler that queued
  // the next repeat regardless would journal it about ten times in this second; the single entry
  // shows that the cancel also covers the call in progress.
  s.p.invoke_repeating("StopAll", 0.1f, 0.1f);
  s.t.run_for(1, 0.05f);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "probe:StopAll"), 1);
}

TEST(Invoke, DueCallsRunInDueTimeOrder) {
  OneProbe s;
  s.p.invoke("Tick", 0.3f);
  s.p.invoke("Ping", 0.1f);
  // 0.33 s passes both due times yet stays under the 1/3 s cap on a frame. Tick was queued first,
  // so the expected order can come only from the due times.
  s.t.frames(1, 0.33f);  // both due in one long frame
  std::vector<std::string> calls;
  for (const auto& j : journal())
    if (j == "probe:Tick" || j == "probe:Ping") calls.push_back(j);
  EXPECT_EQ(calls, (std::vector<std::string>{"probe:Ping", "probe:Tick"}));
}

TEST(Invoke, UnknownMethodIsLoggedNotFatal) {
  OneProbe s;
  // Marked before the invoke, so the error is found whether it is logged when the call is queued
  // or when it comes due.
  const size_t before = log_count();
  s.p.invoke("NoSuchMethod", 0);
  s.t.frames(1);
  auto lines = log_lines_since(before);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  EXPECT_NE(lines.back().text.find("NoSuchMethod"), std::string::npos);
}

namespace {
// Not registered: its schema lists none of its methods.
class Caller : public Probe {
 public:
  int knocks = 0;
  // The count goes up before the throw, so the failing second knock is counted as well.
  void Knock() {
    ++knocks;
    if (knocks == 2) throw std::runtime_error("the knocker fell off");
  }
  // The first note is written as soon as the routine is started, the second a frame later. A
  // caller that merely dropped the returned Routine would leave no note.
  Routine Creak() {
    note("creak begins");
    co_await next_frame();
    note("creak ends");
  }
};
}  // namespace

TEST(Invoke, ByMemberPointerIsTheSameMethodAsByName) {
  TestWorld t;
  auto& c = t.world().create_object("Hall").add_component<Probe>();
  c.invoke(&Probe::Ping, 0.5f);
  EXPECT_TRUE(c.is_invoking("Ping")) << "found by its schema name";
  EXPECT_TRUE(c.is_invoking(&Probe::Ping));
  c.cancel_invoke("Ping");
  EXPECT_FALSE(c.is_invoking(&Probe::Ping)) << "a cancel by name reaches a call by pointer";
  // Two calls of the same method are pending at once, due after 0.5 s and 0.25 s. Running 0.3 s
  // makes only the second, so the cancel that follows has the one queued by name left to remove,
  // and the last second of running must add nothing.
  c.invoke("Ping", 0.5f);
  c.invoke(&Probe::Ping, 0.25f);
  t.run_for(0.3, 1.0f / 64);
  EXPECT_EQ(c.calls, 1);
  c.cancel_invoke(&Probe::Ping);
  EXPECT_FALSE(c.is_invoking("Ping")) << "and a cancel by pointer reaches a call by name";
  t.run_for(1);
  EXPECT_EQ(c.calls, 1);
}

TEST(Invoke, ByMemberPointerReachesMethodsTheSchemaDoesNotList) {
  TestWorld t;
  auto& c = t.world().create_object("Hall").add_component<Caller>();
  c.label = "hall";
  const size_t mark = log_count();
  c.invoke_repeating(&Caller::Knock, 0, 1);
  c.invoke(&Caller::Creak, 0);
  EXPECT_TRUE(c.is_invoking(&Caller::Knock));
  EXPECT_FALSE(c.is_invoking("Knock")) << "it has no name to be found by";
  t.frames(1);
  EXPECT_EQ(c.knocks, 1);
  EXPECT_NE(std::find(journal().begin(), journal().end(), "hall:creak begins"), journal().end())
      << "a returned routine is started";
  // Knocks two and three fall due in this stretch. The second throws and the third still comes, so
  // the exception neither ends the repeat nor leaves the frame.
  t.run_for(2.01, 1.0f / 64);
  EXPECT_EQ(c.knocks, 3) << "a call that throws is logged and the repeat goes on";
  const auto lines = log_lines_since(mark);
  // Exactly one line since the mark: the throw was logged once, and calling methods the schema
  // does not list logged nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("the knocker fell off"), std::string::npos) << lines[0].text;
  // Creak was a single call and has already run, so the repeating knock is the last one pending.
  c.cancel_invoke(&Caller::Knock);
  EXPECT_FALSE(c.is_invoking());
}

TEST(Invoke, CallsToADestroyedComponentAreDropped) {
  OneProbe s;
  s.p.invoke("Ping", 0.1f);
  s.t.world().destroy(s.o);
  s.t.run_for(1);
  // The object and its probe are gone by now, so only the world may be asked. An empty scheduler
  // shows that the call was removed, not merely skipped.
  EXPECT_EQ(s.t.world().scheduler().size(), 0u);
}

// ---- routines -----------------------------------------------------------------------------

namespace {
class Waiter : public Component {
 public:
  std::vector<std::string> steps;
  // The recorded steps show how far the routine has come: one entry before the first wait, two
  // after the timed wait, three after the frame wait.
  Routine Wait(double t) {
    steps.push_back("begin");
    co_await seconds(t);
    steps.push_back("after seconds");
    co_await next_frame();
    steps.push_back("after frame");
  }
  // Counts before it waits, so starting it makes ticks 1 at once and each frame it lives through
  // adds one more.
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await next_frame();
    }
  }
  int ticks = 0;
};
}  // namespace

TEST(Routines, WaitGameSecondsAndFrames) {
  TestWorld t;
  auto& w = t.world().create_object("o").add_component<Waiter>();
  w.start_routine(w.Wait(0.5));
  EXPECT_EQ(w.steps, (std::vector<std::string>{"begin"})) << "runs at once until its first wait";
  const float dt = 1.0f / 64;  // exact in binary, so 32 frames are exactly 0.5 s
  // 31 frames make 0.484375 s, just short of the wait. The 32nd reaches 0.5 s exactly and must
  // already wake the routine, and the frame wait after it takes one frame more.
  t.frames(31, dt);
  EXPECT_EQ(w.steps.size(), 1u);
  t.frames(1, dt);
  EXPECT_EQ(w.steps.size(), 2u);
  t.frames(1, dt);
  EXPECT_EQ(w.steps.size(), 3u);
}

TEST(Routines, ZeroSecondWaitStillWaitsAFrame) {
  TestWorld t;
  auto& w = t.world().create_object("o").add_component<Waiter>();
  w.start_routine(w.Wait(0));
  EXPECT_EQ(w.steps.size(), 1u);
  t.frames(1);
  EXPECT_EQ(w.steps.size(), 2u);
}

TEST(Routines, GameTimeWaitsStopAtTimeScaleZero) {
  TestWorld t;
  auto& w = t.world().create_object("o").add_component<Waiter>();
  set_time_scale(0);
  w.start_routine(w.Wait(0.1));
  t.frames(100);
  EXPECT_EQ(w.steps.size(), 1u);
}

TEST(Routines, SurviveDisablingButEndWithDeactivationOrDestruction) {
  TestWorld t;
  Object& o = t.world().create_object("o");
  auto& w = o.add_component<Waiter>();
  w.start_routine(w.Forever());
  w.set_enabled(false);
  t.frames(3);
  // One tick from the start and three from the frames.
  EXPECT_EQ(w.ticks, 4) << "a disabled component's routine keeps running";
  // No frame passes between the two calls, so the routine has to end in set_active itself; one
  // that looked at the active state only once a frame would miss the change.
  o.set_active(false);
  o.set_active(true);
  t.frames(3);
  EXPECT_EQ(w.ticks, 4) << "deactivation ended it for good";
  w.start_routine(w.Forever());
  t.world().destroy(o);
  t.frames(3);
  EXPECT_EQ(t.world().routines().size(), 0u);
}

TEST(Routines, ParentDeactivationEndsChildRoutines) {
  TestWorld t;
  Object& parent = t.world().create_object("p");
  auto& w = t.world().create_object("c", &parent).add_component<Waiter>();
  w.start_routine(w.Forever());
  // Again no frame is run: deactivating the parent must reach the child's component and remove its
  // routine before the call returns.
  parent.set_active(false);
  EXPECT_EQ(t.world().routines().size(), 0u);
}

TEST(Routines, StopRoutinesStopsOnlyThatComponent) {
  TestWorld t;
  Object& o = t.world().create_object("o");
  auto& a = o.add_component<Waiter>();
  auto& b = o.add_component<Waiter>();
  a.start_routine(a.Forever());
  b.start_routine(b.Forever());
  // Both components sit on one object, so routines must be told apart by component. a keeps the
  // single tick from its start, while b gets 1 + 2 = 3.
  a.stop_routines();
  t.frames(2);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 3);
}

namespace {
// Stops its own routines from inside one of them, as a dialogue box does on "next".
class SelfStopper : public Component {
 public:
  int after = 0;
  // Frame one resumes this routine, which stops itself, starts Other and raises after to 1, then
  // waits and is not resumed again. Other was started after the stop, so it is not stopped with
  // the rest and counts in frame two. The running coroutine must not be destroyed by
  // stop_routines, as it still uses its own frame up to that wait.
  Routine Run() {
    co_await next_frame();
    stop_routines();
    start_routine(Other());
    ++after;  // still runs: the routine goes on until its next wait
    co_await next_frame();
    ++after;
  }
  Routine Other() {
    co_await next_frame();
    ++other;
  }
  int other = 0;
};
}  // namespace

TEST(Routines, StoppingItselfFromInsideIsSafe) {
  TestWorld t;
  auto& s = t.world().create_object("o").add_component<SelfStopper>();
  s.start_routine(s.Run());
  t.frames(3);
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(s.other, 1);
}

namespace {
class Watcher : public Component {
 public:
  bool open = false;
  int asked = 0;
  std::vector<std::string> steps;
  Routine WaitForDoor() {
    co_await until([this] {
      ++asked;
      return open;
    });
    steps.push_back("door open");
  }
  Routine WaitBroken() {
    co_await until([]() -> bool { throw MissingReference("a reference to a Door is empty"); });
    steps.push_back("never");
  }
  Routine Fail() {
    co_await next_frame();
    throw std::runtime_error("the lamp broke");
  }
};
}  // namespace

TEST(Routines, UntilAsksEveryFrameFromTheNextOnEvenAtTimeScaleZero) {
  TestWorld t;
  auto& w = t.world().create_object("o").add_component<Watcher>();
  w.open = true;
  w.start_routine(w.WaitForDoor());
  EXPECT_TRUE(w.steps.empty()) << "never resumes in the frame it began waiting";
  t.frames(1);
  EXPECT_EQ(w.steps.size(), 1u);

  w.open = false;
  // Reset so that only the second wait is counted. Five asks in five frames also show that
  // starting the wait does not ask.
  w.asked = 0;
  w.start_routine(w.WaitForDoor());
  set_time_scale(0);
  t.frames(5);
  EXPECT_EQ(w.asked, 5) << "once a frame, and time scale 0 does not stop the question";
  w.open = true;
  t.frames(1);
  EXPECT_EQ(w.steps.size(), 2u);
}

TEST(Routines, AFailingRoutineOrPredicateIsLoggedWithItsOwner) {
  TestWorld t;
  Object& parent = t.world().create_object("Hall");
  auto& w = t.world().create_object("Lamp", &parent).add_component<Watcher>();
  const size_t mark = log_count();
  w.start_routine(w.Fail());
  w.start_routine(w.WaitBroken());
  // Both fail in the first of these frames: Fail throws on resuming, the other when its predicate
  // is asked. The errors are then expected in the order the routines were started.
  t.frames(2);
  EXPECT_EQ(t.world().routines().size(), 0u) << "both ended";
  EXPECT_TRUE(w.steps.empty());
  std::vector<std::string> errors;
  for (const LogLine& l : log_lines_since(mark)) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& e : errors) EXPECT_NE(e.find("on 'Hall/Lamp', routine:"), std::string::npos) << e;
  EXPECT_NE(errors[0].find("the lamp broke"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Door is empty"), std::string::npos) << errors[1];
}

// Sleepers on a clock wait in a heap, the other waits are asked every frame; resumed together
// they still go in the order the routines were started, and a stopped sleeper never wakes.
TEST(Routines, SleepersAndFrameWaitersResumeInStartOrder) {
  TestWorld t;
  struct Sleepy : Component {
    std::vector<std::string>* out = nullptr;
    // A negative duration means that clock is not used: game time is chosen first, then real time,
    // and with both negative it waits one frame. Each routine waits and reports twice.
    Routine Sleep(std::string name, double game, double real) {
      for (int i = 0; i < 2; ++i) {
        if (game >= 0) co_await seconds(game);
        else if (real >= 0) co_await real_seconds(real);
        else co_await next_frame();
        out->push_back(name);
      }
    }
  };
  std::vector<std::string> order;
  auto& s = t.world().create_object("s").add_component<Sleepy>();
  s.out = &order;
  const float dt = 1.0f / 64;  // exact in binary
  s.start_routine(s.Sleep("late", 4 * dt, -1));
  s.start_routine(s.Sleep("frame", -1, -1));
  const RoutineId stopped = s.start_routine(s.Sleep("stopped", dt, -1));
  s.start_routine(s.Sleep("real", -1, 2 * dt));
  s.start_routine(s.Sleep("soon", dt, -1));
  t.world().routines().stop(stopped);
  t.frames(4, dt);
  // By frame: "frame" and "soon"; "frame", "real" and "soon"; nothing; "late" and "real". In the
  // second and fourth frames sleepers of different lengths wake together and keep their start
  // order.
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "soon", "frame", "real", "soon", "late", "real"}));

  // Game time stops, real time goes on.
  order.clear();
  s.start_routine(s.Sleep("game", dt, -1));
  s.start_routine(s.Sleep("real", -1, dt));
  set_time_scale(0);
  t.frames(3, dt);
  // "real" wakes in the first two frames and is done. "game", and "late" with its second sleep
  // still ahead, wait on a clock that stands still.
  EXPECT_EQ(order, (std::vector<std::string>{"real", "real"}));

  // Many waking at once take the other road (every routine asked in turn): the same order.
  s.stop_routines();
  order.clear();
  set_time_scale(1);
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    // Every third routine waits a frame and the others sleep exactly one frame's length, so all 60
    // resume in each of the two frames.
    s.start_routine(s.Sleep(std::to_string(i), i % 3 == 0 ? -1 : dt, -1));
    expected.push_back(std::to_string(i));
  }
  t.frames(2, dt);
  // A copy, because a vector may not insert a range of its own elements: growing it would
  // invalidate the iterators being read.
  const std::vector<std::string> once = expected;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(order, expected);
}
