// Scene references: required ones the checker reports unset, optional ones skipped with one
// warning, and empty ones named by their field when they end a call.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/data/checker.h"
#include "engine/data/registry.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// An element type for Warden's list. It has its own required and optional fields, so the checker
// has to look inside list elements to find an unset door.
struct Room {
  static constexpr std::string_view kTypeName = "Room";
  Ref<Object> door;
  Ref<Object> lamp;
  static void describe(SchemaBuilder<Room>& s) {
    // required and optional apply to the field named just before them, so their place in the chain
    // matters.
    s.field("door", &Room::door).required().field("lamp", &Room::lamp).optional();
  }
};

// Covers each kind of reference: player and keys are required, chime is optional, and anything is
// unmarked, so leaving it empty is no problem for the checker.
class Warden : public Component {
 public:
  Ref<Object> player;
  Ref<Object> chime;
  Ref<Object> anything;
  std::vector<Room> rooms;
  std::vector<Ref<Object>> keys;
  int rang = 0;

  void Ring() {
    // An empty chime gives null here and the call goes on, so `rang` rises either way.
    if (Object* c = optional_ref(chime)) c->set_active(true);
    ++rang;
  }
  // Needs at least two rooms, or at(1) throws before the door is looked at. With an empty door the
  // call ends before set_active.
  void OpenDoor() { rooms.at(1).door->set_active(false); }

  static void describe(SchemaBuilder<Warden>& s) {
    s.field("player", &Warden::player)
        .required()
        .field("chime", &Warden::chime)
        .optional()
        .field("anything", &Warden::anything)
        .field("rooms", &Warden::rooms)
        .field("keys", &Warden::keys)
        .required()
        .method("Ring", &Warden::Ring)
        .method("OpenDoor", &Warden::OpenDoor);
  }
};
MORWICK_COMPONENT(Warden);

}  // namespace

TEST(RequiredReferences, TheCheckReportsEachUnsetOneWithSceneObjectComponentAndField) {
  TempDir dir;
  // An ofstream does not create missing directories, so the folder must exist before the scene is
  // written.
  std::filesystem::create_directories(dir.path() / "scenes");
  // Set: rooms[0].door, keys[0]. Unset: player, rooms[1].door, keys[1]. Optional or unmarked
  // ones are never reported.
  std::ofstream(dir.path() / "scenes/hall.json") << R"({ "objects": [
    { "id": "door", "name": "Door" },
    { "id": "house", "name": "House", "children": [
      { "id": "w", "name": "Warden", "components": [ { "type": "Warden",
        "rooms": [ { "door": "#door" }, { "lamp": "#door" } ],
        "keys": [ "#door", null ] } ] } ] } ] })";
  std::vector<std::string> errors;
  auto build = parse_build_config(R"({"scenes": [{"name": "Hall", "file": "scenes/hall.json"}]})", "build.json", errors);
  ASSERT_TRUE(build);
  // The stream that wrote the scene was a temporary, closed at the end of its statement, so the
  // whole file is on disk before the check reads it.
  const CheckReport report = check_build(dir.path().string(), *build);
  std::vector<std::string> texts;
  for (const Problem& p : report.problems) texts.push_back(p.text());
  const std::string file = (dir.path() / "scenes/hall.json").string();
  // Problems come in the order in which describe lists the fields: player, rooms, keys. List
  // elements are named by index, counted from 0.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       file + ": House/Warden.Warden.player: required field 'player' (object reference) is not set",
                       file + ": House/Warden.Warden.rooms[1].door: required field 'door' (object reference) is not set",
                       file + ": House/Warden.Warden.keys[1]: required field 'keys' (object reference) is not set",
                   }));
}

TEST(OptionalReferences, AnEmptyOneIsSkippedWithOneWarningAndTheLogicGoesOn) {
  TestWorld t;
  Object& hall = t.world().create_object("Hall");
  auto& w = t.world().create_object("Warden", &hall).add_component<Warden>();
  const size_t mark = log_count();
  // Three calls with the same empty field: the count reaches 3, but the warning is logged once,
  // not per call.
  for (int i = 0; i < 3; ++i) call_method(w, "Ring");
  EXPECT_EQ(w.rang, 3);
  const auto lines = log_lines_since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[0].text, "Warden on 'Hall/Warden': optional reference 'chime' is empty; skipped");

  Object& chime = t.world().create_object("Chime");
  // Switched off first, so that finding it active afterwards can only be the work of Ring.
  chime.set_active(false);
  w.chime = &chime;
  call_method(w, "Ring");
  EXPECT_TRUE(chime.active_self());
}

TEST(EmptyReferences, TheFailureNamesTheComponentAndTheField) {
  TestWorld t;
  auto& w = t.world().create_object("Warden").add_component<Warden>();
  // Two default rooms make index 1 valid, so the failure comes from the empty door and not from
  // the list's range check.
  w.rooms.resize(2);
  const size_t mark = log_count();
  // The call runs during the frame below, outside the test's own code, so its failure ends up in
  // the log and does not reach the test as an exception.
  w.invoke("OpenDoor", 0);
  t.frames(1);
  const auto lines = log_lines_since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text,
            "Warden on 'Warden', OpenDoor: field 'rooms[1].door' is empty: a reference to a Object is empty (not set "
            "in the scene, or destroyed)");
}

namespace {
class Showpiece : public Component {
 public:
  // The checker reports a component with this flag when a scene of the build uses it, even though
  // the type is registered and the scene is otherwise valid.
  static constexpr bool kSampleOnly = true;
};
MORWICK_COMPONENT(Showpiece);
}  // namespace

TEST(SampleComponents, TheCheckKeepsThemOutOfTheBuildsScenes) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  std::ofstream(dir.path() / "scenes/hall.json")
      << R"({ "objects": [ { "name": "Hall", "components": [ { "type": "Showpiece" } ] } ] })";
  std::vector<std::string> errors;
  auto build = parse_build_config(R"({"scenes": [{"name": "Hall", "file": "scenes/hall.json"}]})", "build.json", errors);
  ASSERT_TRUE(build);
  const CheckReport report = check_build(dir.path().string(), *build);
  // Stops the test if the count is wrong, since reading problems[0] from an empty list would be
  // undefined behaviour.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].path, "Hall.Showpiece");
  EXPECT_EQ(report.problems[0].message, "Showpiece is a sample's component (samples/); the game's scenes may not use it");
}
