// The order of component hooks across activation, enabling, frames, destruction and loads.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/log.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::journal;
using testing_support::Probe;
using testing_support::TestWorld;
using Journal = std::vector<std::string>;

namespace {
// The label is set once the component is already attached. On an active object create and enable
// have run by then and are journalled as "probe"; on an inactive one they are still to come and
// carry the given label, as in "c:create".
Probe& probe_on(Object& o, const char* label) {
  Probe& p = o.add_component<Probe>();
  p.label = label;
  return p;
}
}  // namespace

TEST(Lifecycle, HooksRunInFrameOrder) {
  TestWorld t;
  // The journal is shared by every test in the program, so entries left by an earlier test must go
  // first.
  journal().clear();
  Object& o = t.world().create_object("o");
  Probe& p = o.add_component<Probe>();  // label is set after creation: on_create/on_enable say "probe"
  p.label = "a";
  EXPECT_EQ(journal(), (Journal{"probe:create", "probe:enable"}));
  journal().clear();
  // Two frames but a single start: it runs just before the first frame hook and is not repeated in
  // the second.
  t.frames(2);
  EXPECT_EQ(journal(), (Journal{"a:start", "a:frame", "a:late", "a:frame", "a:late"}));
  journal().clear();
  // Switching an object runs its disable and enable hooks inside the call, so no frame is needed
  // before the journal is read.
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(journal(), (Journal{"a:disable", "a:enable"})) << "no second create or start";
  journal().clear();
  // The object still gets its frame and late hooks in the frame that removes it, and only then
  // disable and destroy.
  t.world().destroy(o);
  EXPECT_TRUE(journal().empty()) << "destruction waits for the end of the frame";
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"a:frame", "a:late", "a:disable", "a:destroy"}));
}

TEST(Lifecycle, InactiveObjectComesToLifeOnActivation) {
  TestWorld t;
  journal().clear();
  Object& parent = t.world().create_object("parent");
  parent.set_active(false);
  Object& child = t.world().create_object("child", &parent);
  probe_on(child, "c");
  t.frames(1);
  EXPECT_TRUE(journal().empty()) << "a component in an inactive object is not created";
  // Activating the parent creates and enables the child's probe inside this call, but start waits
  // for the next frame.
  parent.set_active(true);
  EXPECT_EQ(journal(), (Journal{"c:create", "c:enable"}));
  journal().clear();
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"c:start", "c:frame", "c:late"}));
}

TEST(Lifecycle, DisabledComponentStartsOnlyOnceEnabled) {
  TestWorld t;
  Object& o = t.world().create_object("o");
  Probe& p = probe_on(o, "p");
  p.set_enabled(false);
  // Cleared after the disabling, because create, enable and disable have all been journalled by
  // now. What is left to check is that two frames add nothing.
  journal().clear();
  t.frames(2);
  EXPECT_TRUE(journal().empty());
  p.set_enabled(true);
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"p:enable", "p:start", "p:frame", "p:late"}));
  EXPECT_EQ(p.frames, 1);
}

namespace {
// Adds a probe to its own object during its first frame.
class Spawner : public Component {
 public:
  void on_frame() override {
    // `done` limits this to one probe; without it another would be added in every frame.
    if (!done) object().add_component<Probe>().label = "late";
    done = true;
  }
  bool done = false;
};
}  // namespace

TEST(Lifecycle, ComponentAddedDuringFrameStartsNextFrame) {
  TestWorld t;
  t.world().create_object("o").add_component<Spawner>();
  t.frames(1);
  // Clearing here is what proves the delay: had the new probe started in the frame that added it,
  // "late:start" would be wiped and missing below.
  journal().clear();
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"late:start", "late:frame", "late:late"}));
}

TEST(Lifecycle, FrameHooksFollowSceneOrder) {
  TestWorld t;
  Object& a = t.world().create_object("a");
  Object& b = t.world().create_object("b");
  Object& a1 = t.world().create_object("a1", &a);
  // Probes are added in the order b, a1, a, which differs from the tree order a, a1, b, so the
  // result cannot come from the order of creation. All frame hooks finish before the first late
  // hook.
  probe_on(b, "b");
  probe_on(a1, "a1");
  probe_on(a, "a");
  t.frames(1);
  journal().clear();
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"a:frame", "a1:frame", "b:frame", "a:late", "a1:late", "b:late"}));
}

TEST(Lifecycle, DeactivatingInsideHookStopsLaterEnables) {
  TestWorld t;
  struct Closer : Component {
    void on_create() override { object().set_active(false); }
  };
  Object& o = t.world().create_object("o");
  o.set_active(false);
  // Closer has to be added before the probe: its on_create then runs first and switches the object
  // off before the probe's turn comes.
  o.add_component<Closer>();
  probe_on(o, "p");
  journal().clear();
  o.set_active(true);
  EXPECT_FALSE(o.active_in_hierarchy());
  EXPECT_TRUE(journal().empty()) << "the probe must not be enabled in an object that switched itself off";
}

TEST(Refs, ReadEmptyOnceTargetIsRemoved) {
  TestWorld t;
  Object& o = t.world().create_object("o");
  Ref<Object> obj = &o;
  Ref<Probe> comp = &o.add_component<Probe>();
  EXPECT_TRUE(obj);
  EXPECT_TRUE(comp);
  t.world().destroy(o);
  EXPECT_TRUE(obj) << "still there until the end of the frame";
  t.frames(1);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  // was_set tells a reference whose target has gone from one that was never assigned; both read as
  // empty.
  EXPECT_TRUE(comp.was_set());
  // A new object may reuse the slot; the old reference must not see it.
  Object& again = t.world().create_object("again");
  EXPECT_FALSE(obj);
  EXPECT_NE(obj.get(), &again);
}

TEST(Refs, StaticRegistrationOutlivedBySceneReadsEmpty) {
  TestWorld t;
  // Being static, this reference outlives the test's world, so it must turn empty by itself when
  // the scene goes.
  static Ref<Probe> instance;
  instance = &t.world().create_object("holder").add_component<Probe>();
  EXPECT_TRUE(instance);
  // Replacing the scene removes its objects within the call; no frame runs before the check.
  t.world().scenes().make_empty("next");
  EXPECT_FALSE(instance);
}

TEST(Find, ByTagInSceneOrderAndByType) {
  TestWorld t;
  Object& a = t.world().create_object("a");
  Object& b = t.world().create_object("b");
  Object& c = t.world().create_object("c", &a);
  for (Object* o : {&a, &b, &c}) o->set_tag("Enemy");
  // b keeps its tag but is inactive, so the tag search gives only a and c. c is found although it
  // was created last and sits under a.
  b.set_active(false);
  probe_on(c, "c");
  EXPECT_EQ(t.world().find_all_with_tag("Enemy"), (std::vector<Object*>{&a, &c}));
  EXPECT_EQ(t.world().find_with_tag("Enemy"), &a);
  EXPECT_EQ(t.world().find_with_tag("Player"), nullptr);
  EXPECT_EQ(t.world().find_object_of_type<Probe>(), c.get_component<Probe>());
  EXPECT_EQ(t.world().find("a/c"), &c);
  EXPECT_EQ(t.world().find("b"), &b) << "paths find inactive objects too";
}

TEST(Persistence, KeptObjectsSurviveSceneLoads) {
  TestWorld t;
  testing_support::use_stand_in_scenes(t.world());
  Object& kept = t.world().create_object("kept");
  Object& child = t.world().create_object("child", &kept);
  probe_on(child, "k");
  child.keep_across_loads();  // moves its root
  t.world().create_object("gone");
  t.world().scenes().load("Splash");
  t.frames(1);
  EXPECT_EQ(t.world().scenes().active_name(), "Splash");
  // Comparing addresses shows that the same child lived through the load, not a copy rebuilt in
  // the new scene.
  EXPECT_EQ(t.world().find("kept/child"), &child);
  EXPECT_EQ(t.world().find("gone"), nullptr);
  EXPECT_TRUE(child.get_component<Probe>()->is_live());
}

TEST(Lifecycle, EmptyReferenceEndsOnlyThatHook) {
  TestWorld t;
  // Using the empty reference ends on_frame at that line, so `reached` stays 0, and the hook is
  // tried again in the next frame.
  struct Careless : Component {
    Ref<Probe> missing;
    int reached = 0;
    void on_frame() override {
      missing->Ping();  // never set in the scene
      ++reached;
    }
  };
  auto& careless = t.world().create_object("careless").add_component<Careless>();
  Probe& p = probe_on(t.world().create_object("after"), "after");
  const size_t before = log_count();
  t.frames(2);
  EXPECT_EQ(careless.reached, 0);
  EXPECT_EQ(p.frames, 2) << "later components still run";
  auto lines = log_lines_since(before);
  // Two frames give two lines: the failure is logged each time it happens. The assertion stops the
  // test before lines[0] is read from a list of another size.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].text.find("on 'careless', on_frame: a reference to a testing_support::Probe is empty"),
            std::string::npos)
      << lines[0].text;
}

namespace {
// In its on_destroy, tries every tree edit that would reach into what is being torn down.
struct Meddler : Component {
  // Must be set before the owner is destroyed, because on_destroy uses it without a null check.
  Object* outsider = nullptr;
  void on_destroy() override {
    world().create_object("late child", &object());
    object().add_component<Probe>();
    // child(0) throws when there are no children, which would cut the remaining attempts short, so
    // the count is checked first.
    if (object().child_count() > 0) object().child(0).set_parent(outsider);
    outsider->set_parent(&object());
    object().keep_across_loads();
  }
};
}  // namespace

TEST(Teardown, TreeEditsIntoWhatIsGoingAreRefusedLoudly) {
  // Every way a subtree goes: destroyed at the end of the frame, destroyed at once, unloaded
  // with its scene.
  for (const char* how : {"destroy", "destroy_immediate", "unload"}) {
    SCOPED_TRACE(how);
    // Each way of going gets a new world, so refusals and leftovers from one round cannot affect
    // the next.
    TestWorld t;
    testing_support::use_stand_in_scenes(t.world());
    Object& outsider = t.world().create_object("outsider");
    Object& house = t.world().create_object("house");
    t.world().create_object("room", &house);
    house.add_component<Meddler>().outsider = &outsider;
    // Taken just before the removal, so the log lines collected below belong to it and not to the
    // setup.
    const size_t mark = log_count();
    if (std::string(how) == "destroy") {
      t.world().destroy(house);
      t.frames(1);
    } else if (std::string(how) == "destroy_immediate") {
      t.world().destroy_immediate(house);
    } else {
      // An unload takes every object that is not kept, so the outsider has to be kept here for the
      // checks after the branches to hold in all three rounds.
      outsider.keep_across_loads();
      t.world().scenes().load("Splash");
      t.frames(1);
    }
    std::vector<std::string> refusals;
    // Other log output is let through; only errors that start with "refused: " are compared.
    for (const LogLine& l : log_lines_since(mark))
      if (l.level == LogLevel::Error && l.text.rfind("refused: ", 0) == 0) refusals.push_back(l.text);
    // One refusal for each edit, in the order on_destroy tries them, which also shows that a
    // refused edit does not end the hook.
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "refused: creating 'late child' under 'house' while it is being destroyed (in an "
                            "on_disable or on_destroy)",
                            "refused: adding a Probe to 'house' while it is being destroyed (in an "
                            "on_disable or on_destroy)",
                            "refused: moving 'house/room' while it is being destroyed (in an on_disable or on_destroy)",
                            "refused: moving 'outsider' under 'house' while it is being destroyed (in an on_disable or "
                            "on_destroy)",
                            "refused: keeping across loads 'house' while it is being destroyed (in an on_disable or "
                            "on_destroy)",
                        }));
    EXPECT_EQ(t.world().find("house"), nullptr) << "all of it went";
    EXPECT_EQ(t.world().find("outsider"), &outsider) << "and nothing else";
    // Proves that the refused add_component left no probe behind anywhere in the world.
    EXPECT_EQ(t.world().find_object_of_type<Probe>(), nullptr);
  }
}

TEST(Teardown, EveryOnDisableOfTheSubtreeComesBeforeAnyOnDestroy) {
  TestWorld t;
  Object& house = t.world().create_object("house");
  probe_on(house, "house");
  probe_on(t.world().create_object("room", &house), "room");
  journal().clear();
  t.world().destroy(house);
  t.frames(1);
  Journal hooks;
  // The frame that removes the house first runs start, frame and late on both probes, so those
  // entries are filtered out. The labels "house" and "room" contain neither search word.
  for (const std::string& j : journal())
    if (j.find("disable") != std::string::npos || j.find("destroy") != std::string::npos) hooks.push_back(j);
  EXPECT_EQ(hooks, (Journal{"house:disable", "room:disable", "house:destroy", "room:destroy"}));
}

TEST(Objects, ChildOutOfRangeIsAnErrorNotACrash) {
  TestWorld t;
  Object& player = t.world().create_object("Player");
  t.world().create_object("Bus", &player);
  EXPECT_EQ(player.child(0).name(), "Bus");
  try {
    // With one child, index 0 is the last valid one and 1 the first past the end. If the call
    // returns, ADD_FAILURE fails the test, since no catch block would run.
    player.child(1);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "'Player' has no child 1 (it has 1)");
  }
}

// Lookups answer from a cache kept per component type; asked in any order, on objects holding
// the same types in other orders, they must give what dynamic_cast would.
TEST(ComponentLookup, FindsExactAndBaseClassesInComponentOrder) {
  TestWorld t;
  struct Base : Component {};
  struct Left : Base {};
  struct Right final : Base {};
  struct Noisy {
    virtual ~Noisy() = default;
  };
  // Noisy is a second base, so its part of the object lies at another address than the Component
  // part. A lookup must convert the pointer, not just reinterpret it.
  struct Loud : Component, Noisy {};
  Object& a = t.world().create_object("a");
  Component& a_loud = a.add_component<Loud>();
  Component& a_right = a.add_component<Right>();
  Component& a_left = a.add_component<Left>();
  // b holds Left before Right, the reverse of a. Asking for Base must give Right on a and Left on
  // b, so a cached answer for one object must not be reused as a position in the other.
  Object& b = t.world().create_object("b");
  Component& b_left = b.add_component<Left>();
  b.add_component<Right>();

  for (int round = 0; round < 2; ++round) {  // the second round answers from the cache
    SCOPED_TRACE(round);
    EXPECT_EQ(a.get_component<Base>(), &a_right);
    EXPECT_EQ(a.get_component<Left>(), &a_left);
    // Right and Left count as Base; Loud derives straight from Component and does not.
    EXPECT_EQ(a.get_components<Base>().size(), 2u);
    EXPECT_EQ(b.get_component<Base>(), &b_left);
    EXPECT_EQ(b.get_component<Loud>(), nullptr);
    EXPECT_EQ(a.get_component<Noisy>(), dynamic_cast<Noisy*>(&a_loud)) << "a cross-cast to a non-component class";
    EXPECT_EQ(a.get_component<Component>(), &a_loud);
    EXPECT_EQ(t.world().find_object_of_type<Right>(), a.get_component<Right>());
  }
}

namespace {
// Runs `act` in its frame hook: a component that switches others on and off mid-dispatch.
struct Switcher : Component {
  std::function<void()> act;
  void on_frame() override {
    // The exchange empties `act` before calling it, so an action runs once, and a later frame does
    // nothing until a test sets a new one.
    if (act) std::exchange(act, nullptr)();
  }
};
}  // namespace

// A component switched on by one earlier in the frame's order runs in that same frame; one
// already passed waits for the next. Switching one off skips it, and nothing else.
TEST(Lifecycle, ComponentsSwitchedDuringTheFrameHooksRunByTheirPlaceInSceneOrder) {
  TestWorld t;
  Probe& a = probe_on(t.world().create_object("a"), "a");
  Switcher& s = t.world().create_object("s").add_component<Switcher>();
  Probe& b = probe_on(t.world().create_object("b"), "b");
  Probe& c = probe_on(t.world().create_object("c"), "c");
  // Uses up every start hook, so the journals below hold only switching, frame and late entries.
  t.frames(1);

  a.set_enabled(false);
  b.set_enabled(false);
  s.act = [&] {
    a.set_enabled(true);
    b.set_enabled(true);
  };
  journal().clear();
  t.frames(1);
  // a comes before s and was passed while still off, so it misses the frame hook but is on in time
  // for the late one. b comes after s and gets both.
  EXPECT_EQ(journal(), (Journal{"a:enable", "b:enable", "b:frame", "c:frame", "a:late", "b:late", "c:late"}));

  s.act = [&] {
    a.set_enabled(false);  // already ran this frame
    s.set_enabled(false);  // itself
    c.set_enabled(false);  // not yet reached
  };
  journal().clear();
  t.frames(1);
  // a had its frame hook but loses the late one, and c loses both. s leaves no entry because
  // Switcher journals nothing.
  EXPECT_EQ(journal(), (Journal{"a:frame", "a:disable", "c:disable", "b:frame", "b:late"}));

  journal().clear();
  // c is enabled ahead of a, yet a still runs first: the order of switching shows in the enable
  // entries only.
  c.set_enabled(true);
  a.set_enabled(true);
  t.frames(1);
  EXPECT_EQ(journal(), (Journal{"c:enable", "a:enable", "a:frame", "b:frame", "c:frame", "a:late", "b:late", "c:late"}));
}

// Switched off and on again in any order, alone or a whole crowd at once, components keep
// their place in scene order.
TEST(Lifecycle, FrameHooksKeepSceneOrderAfterComponentsAndObjectsAreSwitched) {
  for (const int crowd : {4, 300}) {
    SCOPED_TRACE(crowd);
    TestWorld t;
    Object& parent = t.world().create_object("parent");
    std::vector<Probe*> probes;
    for (int i = 0; i < crowd; ++i) {
      // Odd numbers go under the parent and even ones become roots. With a crowd of 4 the expected
      // frame order is 1, 3, 0, 2.
      Object& holder = t.world().create_object("o", i % 2 ? &parent : nullptr);
      // The temporary string lives until the end of this statement, and the label is a std::string
      // that copies it, so no pointer is left dangling.
      probes.push_back(&probe_on(holder, std::to_string(i).c_str()));
    }
    t.frames(1);
    for (Probe* p : probes) p->set_enabled(false);
    parent.set_active(false);
    t.frames(1);
    // The index is unsigned, so it is tested before it is lowered: a size of 4 visits 3, 2, 1, 0
    // and stops without wrapping. The parent is still off at this point.
    for (size_t i = probes.size(); i-- > 0;) probes[i]->set_enabled(true);  // the reverse order
    parent.set_active(true);
    journal().clear();
    t.frames(1);
    Journal frames;
    for (const std::string& j : journal())
      if (j.ends_with(":frame")) frames.push_back(j);
    // The parent is the first root: its children come first, then the other roots.
    Journal in_scene_order;
    for (int i = 1; i < crowd; i += 2) in_scene_order.push_back(std::to_string(i) + ":frame");
    for (int i = 0; i < crowd; i += 2) in_scene_order.push_back(std::to_string(i) + ":frame");
    EXPECT_EQ(frames, in_scene_order);
  }
}
