// Reading scene files: objects, fields, references, prefabs, and the messages for bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/build_config.h"
#include "engine/data/binding.h"
#include "engine/data/checker.h"
#include "engine/data/path.h"
#include "engine/data/registry.h"
#include "engine/data/scene_reader.h"
#include "engine/render/mesh_view.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Probe;
using testing_support::TempDir;

namespace {

// Feeds JSON scene text to the scene reader and checks the objects it builds and the messages it
// gives for bad input. Content makes a temporary folder, and its world() returns a World that has
// loaded the build config from there; the tests write their prefab, material and part files before
// that call. read() builds the text into a new empty scene under the file name test.json. A test
// then looks up objects by name, path or id and checks their components, or compares the problems
// in the result. The last test runs check_build on the folder instead.
enum class Mode { Off, Slow, Fast };
// These texts pair with the enumerators by position, so a new value needs its text at the same
// place. The message expected for the mode "Medium" lists them in this order.
MORWICK_ENUM_NAMES(Mode, "Off", "Slow", "Fast")

struct Step {
  static constexpr std::string_view kTypeName = "Step";
  int count = 0;
  Ref<Object> where;
  std::vector<std::string> words;
  // The texts given here are the JSON keys of one element of "steps". They also form the end of a
  // problem's path, as in /steps/0/count.
  static void describe(SchemaBuilder<Step>& s) {
    s.field("count", &Step::count).field("where", &Step::where).field("words", &Step::words);
  }
};

// A component with fields of many kinds, so that one object in a scene file can exercise each
// conversion. The defaults mostly differ from the values the tests write, which shows that a value
// was really read: speed starts at 1 and the first test expects 2.5.
class Holder : public Component {
 public:
  bool flag = false;
  float speed = 1;
  Vec3 offset{0, 0, 0};
  Color tint;
  Mode mode = Mode::Off;
  LayerMask mask;
  Key key = Key::None;
  Ref<Object> target;
  Ref<Probe> probe;
  std::vector<Step> steps;
  std::vector<Binding> on_use;
  int runtime = 0;
  int received = 0;
  // Adds instead of assigning, so the total also shows how often it ran: one call with 4 gives 4,
  // two calls would give 8.
  void Use(int n) { received += n; }

  static void describe(SchemaBuilder<Holder>& s) {
    // A key in a scene file has to match one of the names given to field; "sped" is reported as an
    // unknown field. received is left out of the schema, so only calls to Use change it.
    s.field("flag", &Holder::flag)
        .field("speed", &Holder::speed)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("mode", &Holder::mode)
        .field("mask", &Holder::mask)
        .field("key", &Holder::key)
        .field("target", &Holder::target)
        .field("probe", &Holder::probe)
        .field("steps", &Holder::steps)
        .field("on_use", &Holder::on_use)
        .state("runtime", &Holder::runtime)
        .method("Use", &Holder::Use)
        .calls_later("Use");
  }
};
MORWICK_COMPONENT(Holder);

/// A content folder of its own, with a two-scene build list.
struct Content {
  // Each test that makes a world declares its Content first, so the world is destroyed before this
  // folder object.
  TempDir dir;
  Content() {
    // The folders must exist before write is called, because an ofstream does not create missing
    // directories.
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "scenes" / "prefabs");
    // The place in "layers" is the layer's number: "Enemy" is the third entry, so the tests expect
    // layer 2 and the mask bit 1u << 2.
    write("config/build.json",
          R"({"scenes": [{"name": "A", "file": "scenes/a.json"}], "layers": ["Default", "Ignore Raycast", "Enemy"]})");
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight afterwards. An existing file is replaced. A failed open is not reported here,
  // so a new subfolder has to be created first.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
  // content_dir has to be set before the World is built from the definition. The build config is
  // loaded here too, so that scene text read later can use layer names such as "Enemy".
  std::unique_ptr<World> world() {
    WorldDef def;
    def.content_dir = dir.path().string();
    auto w = std::make_unique<World>(def);
    w->load_build_config();
    return w;
  }
};

// Makes an empty scene on each call, so a table of cases can share one world. The last argument is
// the name that problems in the text itself begin with.
SceneReadResult read(World& w, const std::string& text) {
  return read_scene_text(w, w.scenes().make_empty("test"), text, "test.json");
}

std::vector<std::string> messages(const SceneReadResult& r) {
  std::vector<std::string> out;
  for (const auto& p : r.problems) out.push_back(p.text());
  return out;
}

}  // namespace

// "#spot" is used by the parent's component before the child with that id appears in the text. The
// reader therefore has to resolve references after it has met the objects, and this test would
// fail if it did so field by field.
TEST(SceneFile, ReadsObjectsFieldsAndReferences) {
  Content c;
  auto w = c.world();
  const auto r = read(*w, R"({
    // comments are allowed
    "objects": [
      { "id": "h", "name": "Holder", "tag": "GameController", "layer": "Enemy",
        "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [ { "type": "Holder", "flag": true, "speed": 2.5, "offset": [1, 0, 0],
                          "tint": "#ff0000", "mode": "Fast", "mask": ["Enemy"], "key": "Escape",
                          "target": "#spot", "probe": "#spot/Probe",
                          "steps": [ { "count": 3, "where": "#spot", "words": ["a", "b"] } ],
                          "on_use": [ { "target": "#h/Holder", "method": "Use", "arg": 4 } ] } ],
        "children": [ { "id": "spot", "name": "Spot", "active": false,
                        "components": [ { "type": "Probe", "label": "x" } ] } ] }
    ] })");
  // The streamed part of a gtest assertion is evaluated only on failure. The list then has at
  // least one entry, so the index [0] is in range.
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  // Children count too: the Holder object and its child Spot make two.
  EXPECT_EQ(r.objects, 2u);
  Object* o = w->find("Holder");
  ASSERT_NE(o, nullptr);
  auto* h = o->get_component<Holder>();
  EXPECT_TRUE(h->flag);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->tint, Color::red());
  EXPECT_EQ(h->mode, Mode::Fast);
  EXPECT_EQ(h->mask.bits, 1u << 2);
  EXPECT_EQ(h->key, Key::Escape);
  EXPECT_EQ(o->layer(), 2);
  EXPECT_EQ(o->tag(), "GameController");
  // The slash steps from the parent to its child by name. Spot is found although the file makes it
  // inactive.
  Object* spot = w->find("Holder/Spot");
  EXPECT_EQ(h->target.get(), spot);
  EXPECT_EQ(h->probe.get(), spot->get_component<Probe>());
  ASSERT_EQ(h->steps.size(), 1u);
  EXPECT_EQ(h->steps[0].count, 3);
  EXPECT_EQ(h->steps[0].where.get(), spot);
  EXPECT_EQ(h->steps[0].words, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(spot->active_self());
  EXPECT_FALSE(spot->get_component<Probe>()->is_live()) << "inactive objects are not woken";
  // The entry in on_use names its target as "#h/Holder", the component that holds the list. One
  // call of Use with the argument 4 takes received from 0 to 4.
  call_bindings(h->on_use);
  EXPECT_EQ(h->received, 4);
}

// Each case contains one mistake and must give just one problem, so a mistake may not cause
// follow-on messages. The whole text is compared: file, then the path with array positions counted
// from 0, then the message. Changing the wording in the reader means changing it here.
TEST(SceneFile, EveryProblemNamesFileAndPath) {
  Content c;
  auto w = c.world();
  struct Case {
    // Only the value of "objects"; the loop wraps it into a whole scene.
    const char* objects;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{ "components": [ { "type": "Nope" } ] }])", "test.json: /objects/0/components/0/type: unknown component type 'Nope'"},
      {R"([{ "components": [ { "type": "Holder", "sped": 1 } ] }])", "test.json: /objects/0/components/0/sped: unknown field 'sped' of Holder"},
      {R"([{ "components": [ { "type": "Holder", "speed": "fast" } ] }])", "test.json: /objects/0/components/0/speed: expected a number, found a text (\"fast\")"},
      {R"([{ "components": [ { "type": "Holder", "target": "#ghost" } ] }])", "test.json: /objects/0/components/0/target: unresolved reference '#ghost': no object has this id"},
      {R"([{ "id": "a", "components": [ { "type": "Holder", "probe": "#a/Probe" } ] }])", "test.json: /objects/0/components/0/probe: unresolved reference '#a/Probe': 'a' has no Probe"},
      {R"([{ "components": [ { "type": "Holder", "steps": [ { "count": 1.5 } ] } ] }])", "test.json: /objects/0/components/0/steps/0/count: expected a whole number, found a number (1.5)"},
      {R"([{ "components": [ { "type": "Holder", "mode": "Medium" } ] }])", "test.json: /objects/0/components/0/mode: expected one of Off Slow Fast, found \"Medium\""},
      {R"([{ "id": "x" }, { "id": "x" }])", "test.json: /objects/1/id: duplicate id 'x'"},
      {R"([{ "layer": "Water" }])", "test.json: /objects/0/layer: unknown layer 'Water' (layers are listed in config/build.json)"},
      {R"([{ "positon": [0, 0, 0] }])", "test.json: /objects/0/positon: unknown key 'positon' of an object (expected id, name, tag, layer, active, position, rotation, scale, components, children or prefab)"},
  };
  for (const Case& k : cases) {
    // The std::string on the left makes both + signs join text; two plain char pointers could not
    // be added.
    const auto r = read(*w, std::string(R"({"objects": )") + k.objects + "}");
    // ASSERT leaves the test at the first case with a wrong count, which also protects the [0]
    // below. The streamed text tells which case it was.
    ASSERT_EQ(r.problems.size(), 1u) << k.objects;
    EXPECT_EQ(r.problems[0].text(), k.expected);
  }
}

TEST(SceneFile, BadJsonGivesLineAndColumnAndNeverThrows) {
  Content c;
  auto w = c.world();
  const auto r = read(*w, "{\n  \"objects\": [\n    { \"name\": \"a\", }\n  ]\n}");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].path, "line 3, column 21");
  EXPECT_NE(r.problems[0].message.find("not valid JSON"), std::string::npos);
  // From here on the JSON is valid but has the wrong shape: an array at the top, then a number
  // where the object list belongs.
  EXPECT_EQ(read(*w, "[1, 2]").problems.size(), 1u);
  EXPECT_EQ(read(*w, R"({"objects": 5})").problems.size(), 1u);
  // Both elements are wrong in their own way and both are reported, so one bad element must not
  // end the reading of the list.
  EXPECT_EQ(read(*w, R"({"objects": [3, {"components": 1}]})").problems.size(), 2u);
}

// An id inside a prefab belongs to its instance. Both doors contain a "hinge", and "#hinge"
// written in the prefab means the one in the same copy, while the scene outside has to write
// "#front.hinge".
TEST(SceneFile, PrefabsCopyWithOverridesAndScopedIds) {
  Content c;
  c.write("scenes/prefabs/door.json", R"({
    "name": "Door", "components": [ { "type": "Holder", "speed": 1, "target": "#hinge" } ],
    "children": [ { "id": "hinge", "name": "Hinge", "components": [ { "type": "Probe", "label": "hinge" } ] } ] })");
  auto w = c.world();
  // Prefab paths start from the scenes folder. In "overrides", the key "Holder" means a component
  // of the prefab's root, and "hinge/Probe" means a component of the inner object with that id.
  const auto r = read(*w, R"({"objects": [
    { "prefab": "prefabs/door.json", "id": "front", "name": "FrontDoor", "position": [0, 0, 4],
      "overrides": { "Holder": { "speed": 3 }, "hinge/Probe": { "label": "front hinge" } } },
    { "prefab": "prefabs/door.json", "id": "back" },
    { "name": "User", "components": [ { "type": "Holder", "target": "#front.hinge" } ] } ]})");
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  Object* front = w->find("FrontDoor");
  // The second instance gives no name, so it keeps "Door" from the prefab and can be found by it.
  Object* back = w->find("Door");
  ASSERT_TRUE(front && back);
  EXPECT_FLOAT_EQ(front->get_component<Holder>()->speed, 3);
  // The override of the first instance must not leak into the prefab or its other copies: 3 there,
  // still 1 here.
  EXPECT_FLOAT_EQ(back->get_component<Holder>()->speed, 1);
  EXPECT_EQ(front->get_component<Holder>()->target.get(), front->find_child("Hinge")) << "ids resolve inside the instance";
  EXPECT_EQ(back->get_component<Holder>()->target.get(), back->find_child("Hinge"));
  EXPECT_EQ(front->find_child("Hinge")->get_component<Probe>()->label, "front hinge");
  EXPECT_EQ(w->find("User")->get_component<Holder>()->target.get(), front->find_child("Hinge"));
  EXPECT_FLOAT_EQ(front->transform().position().z, 4);
}

// A mistake inside a prefab is reported against the prefab's file, with a path that starts at that
// file's root. A prefab that cannot be read is reported against the scene that asks for it.
TEST(SceneFile, PrefabProblemsNameThePrefabFile) {
  Content c;
  c.write("scenes/prefabs/bad.json", R"({ "components": [ { "type": "Holder", "speed": true } ] })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [ { "prefab": "prefabs/bad.json" }, { "prefab": "prefabs/missing.json" } ]})");
  ASSERT_EQ(r.problems.size(), 2u);
  const Problem* bad = nullptr;
  const Problem* missing = nullptr;
  // The conditional picks which of the two pointers is assigned, so the test does not depend on
  // the order of the problems. If both were of one kind, the other pointer would stay null and the
  // next assertion would fail.
  for (const Problem& p : r.problems) (p.file.find("prefabs/bad.json") != std::string::npos ? bad : missing) = &p;
  ASSERT_TRUE(bad && missing);
  EXPECT_EQ(bad->path, "/components/0/speed");
  EXPECT_EQ(missing->file, "test.json");
  EXPECT_EQ(missing->path, "/objects/1/prefab");
  EXPECT_NE(missing->message.find("cannot read the prefab file"), std::string::npos);
}

TEST(SceneFile, CreationHooksSeeEveryFieldAndRunInSceneOrder) {
  Content c;
  auto w = c.world();
  // The journal is shared between tests, so earlier entries have to go before the exact comparison
  // below.
  testing_support::journal().clear();
  read(*w, R"({"objects": [
    { "components": [ { "type": "Probe", "label": "first" } ],
      "children": [ { "components": [ { "type": "Probe", "label": "child" } ] } ] },
    { "components": [ { "type": "Probe", "label": "second" } ] } ]})");
  // Each entry begins with the label, so "first:create" proves that the field was filled in before
  // the creation hook ran. An object is created and enabled before its children, and the children
  // come before the next object in the list.
  EXPECT_EQ(testing_support::journal(),
            (std::vector<std::string>{"first:create", "first:enable", "child:create", "child:enable",
                                      "second:create", "second:enable"}));
}

// --- Authoring at house scale: materials, variants, inner overrides, part files --------------

TEST(SceneFile, MeshesNameMaterialsFromTheFileThePrefabOrTheSharedFile) {
  Content c;
  c.write("scenes/materials.json", R"({"materials": {
    "Wallpaper": {"color": [0.5, 0.1, 0.1], "pattern": "Wallpaper", "pattern_scale": 0.4},
    "Plaster": {"color": [0.9, 0.9, 0.9]} }})");
  // Inside the definition of "Plaster", the base "Plaster" means the outer one from the shared
  // file, so this is not a circle.
  c.write("scenes/prefabs/crate.json", R"({ "name": "Crate",
    "materials": {"Plaster": {"base": "Plaster", "specular": 0.7}},
    "components": [ { "type": "MeshView", "material": "Plaster" } ] })");
  auto w = c.world();
  // "material" takes either a name or a definition written in place, as on "Lit". The names come
  // from three places here: the scene's own list, the shared file and the prefab's list.
  const auto r = read(*w, R"({
    "materials": {"DarkWallpaper": {"base": "Wallpaper", "color": [0.2, 0.05, 0.05]}},
    "objects": [
      { "name": "Wall", "components": [ { "type": "MeshView", "material": "DarkWallpaper" } ] },
      { "name": "Ceiling", "components": [ { "type": "MeshView", "material": "Plaster" } ] },
      { "name": "Lit", "components": [ { "type": "MeshView", "material": {"base": "Plaster", "emission": [1, 1, 0]} } ] },
      { "prefab": "prefabs/crate.json" } ] })");
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  const Material& wall = w->find("Wall")->get_component<MeshView>()->material;
  EXPECT_EQ(wall.pattern, Pattern::Wallpaper) << "the base's fields are kept";
  EXPECT_FLOAT_EQ(wall.pattern_scale, 0.4f);
  EXPECT_FLOAT_EQ(wall.color.r, 0.2f) << "and the variant's own win";
  const Material& ceiling = w->find("Ceiling")->get_component<MeshView>()->material;
  EXPECT_FLOAT_EQ(ceiling.color.r, 0.9f);
  // The shared Plaster sets no specular, so the ceiling must keep the default. A value of 0.7
  // would mean that the crate's definition had reached the scene.
  EXPECT_FLOAT_EQ(ceiling.specular, Material{}.specular) << "the prefab's own Plaster stays inside the prefab";
  const Material& lit = w->find("Lit")->get_component<MeshView>()->material;
  EXPECT_FLOAT_EQ(lit.color.g, 0.9f);
  EXPECT_FLOAT_EQ(lit.emission.b, 0);
  EXPECT_FLOAT_EQ(lit.emission.r, 1);
  const Material& crate = w->find("Crate")->get_component<MeshView>()->material;
  EXPECT_FLOAT_EQ(crate.specular, 0.7f) << "a definition based on its own name refines the outer one";
  EXPECT_FLOAT_EQ(crate.color.r, 0.9f);
}

TEST(SceneFile, MaterialProblemsAreReportedWhereTheyAreWritten) {
  Content c;
  auto w = c.world();
  struct Case {
    // Holds a whole scene, unlike the table above, because a mistake can also sit in the top-level
    // "materials".
    const char* scene;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "MeshView", "material": "Brick"}]}]})",
       "test.json: /objects/0/components/0/material: no material named 'Brick' (defined in a file's \"materials\" or in scenes/materials.json)"},
      {R"({"materials": {"Bad": {"specular": "shiny"}},
           "objects": [{"components": [{"type": "MeshView", "material": "Bad"}]}, {"components": [{"type": "MeshView", "material": "Bad"}]}]})",
       "test.json: /materials/Bad/specular: expected a number, found a text (\"shiny\")"},
      {R"({"materials": {"A": {"base": "B"}, "B": {"base": "A"}}})",
       "test.json: /materials/A/base: 'A' is based on itself through its bases"},
      {R"({"objects": [{"components": [{"type": "MeshView", "material": {"base": "Nope"}}]}]})",
       "test.json: /objects/0/components/0/material/base: no material named 'Nope' (defined in a file's \"materials\" or in scenes/materials.json)"},
  };
  for (const Case& k : cases) {
    const auto r = read(*w, k.scene);
    // The count is left open for most cases and only the first problem is compared. The list must
    // not be empty, or the [0] below would be out of range.
    ASSERT_FALSE(r.problems.empty()) << k.scene;
    EXPECT_EQ(r.problems[0].text(), k.expected);
    // Only the scene with the material "Bad" matches this text. Two meshes use that material, and
    // still a single problem is expected, at the definition.
    if (std::string(k.scene).find("\"Bad\"") != std::string::npos) {
      EXPECT_EQ(r.problems.size(), 1u) << "a bad definition is reported once, not at every use";
    }
  }
}

// Follows one door through door.json, door_red.json, door_red_small.json and an instance in the
// scene. Later layers win: the hinge's label goes from "plain" to "red" to "closet". What a later
// layer leaves alone stays, such as the speed 2 from door_red.json.
TEST(SceneFile, AVariantOfAVariantKeepsItsBaseIdsAndItsOverridesLayerInOrder) {
  Content c;
  c.write("scenes/prefabs/door.json", R"({
    "name": "Door", "tag": "Door", "components": [ { "type": "Holder", "speed": 1, "target": "#hinge" } ],
    "children": [ { "id": "hinge", "name": "Hinge", "tag": "Untagged",
                    "components": [ { "type": "Probe", "label": "plain" } ],
                    "children": [ { "id": "knob", "name": "Knob" } ] } ] })");
  // An inner object can be overridden under its bare id. Its own keys, such as "tag", and its
  // component types then stand side by side, which does the same work as the key "hinge/Probe".
  c.write("scenes/prefabs/door_red.json", R"({ "prefab": "prefabs/door.json", "name": "RedDoor",
    "overrides": { "Holder": { "speed": 2 }, "hinge": { "tag": "Red", "Probe": { "label": "red" } } } })");
  // "knob" and "#knob" are ids from door.json, two files down. The variant uses them without a
  // prefix, both in its overrides and in a reference from the child it adds.
  c.write("scenes/prefabs/door_red_small.json", R"({ "prefab": "prefabs/door_red.json", "name": "SmallRedDoor",
    "scale": 0.5, "overrides": { "knob": { "name": "SmallKnob", "active": false, "position": [0.1, 0, 0] } },
    "children": [ { "id": "sign", "name": "Sign", "components": [ { "type": "Holder", "target": "#knob" } ] } ] })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [
    { "prefab": "prefabs/door_red_small.json", "id": "closet",
      "overrides": { "hinge/Probe": { "label": "closet" },
                     "knob": { "layer": "Enemy", "children": [ { "id": "plate", "name": "Plate" } ] } } },
    { "prefab": "prefabs/door_red.json", "id": "store", "name": "StoreDoor" },
    { "name": "User", "components": [ { "type": "Holder", "target": "#closet.knob" } ] } ]})");
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  // The instance has no name of its own, so it carries the one from the last variant in the chain.
  Object* closet = w->find("SmallRedDoor");
  ASSERT_NE(closet, nullptr);
  EXPECT_EQ(closet->tag(), "Door");
  EXPECT_FLOAT_EQ(closet->transform().local_scale().x, 0.5f);
  EXPECT_FLOAT_EQ(closet->get_component<Holder>()->speed, 2) << "the first variant's override reaches the base";
  Object* hinge = closet->find_child("Hinge");
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->tag(), "Red") << "an override reaches an inner object's tag";
  EXPECT_EQ(hinge->get_component<Probe>()->label, "closet") << "the instance's override wins over the variant's";
  EXPECT_EQ(closet->get_component<Holder>()->target.get(), hinge) << "the base's references resolve in the variant";
  Object* knob = hinge->find_child("SmallKnob");
  ASSERT_NE(knob, nullptr);
  EXPECT_FALSE(knob->active_self());
  EXPECT_FLOAT_EQ(knob->transform().local_position().x, 0.1f);
  EXPECT_EQ(knob->layer(), 2);
  EXPECT_EQ(closet->find_child("Sign")->get_component<Holder>()->target.get(), knob);
  ASSERT_EQ(knob->child_count(), 1u) << "an override adds children to an inner object";
  // "plate" is written in the scene's text, so its id has no "closet." prefix although the object
  // sits inside the instance.
  EXPECT_EQ(w->find_by_file_id("plate"), &knob->child(0)) << "with ids of the instance's file";
  EXPECT_EQ(w->find("User")->get_component<Holder>()->target.get(), knob) << "the base's ids are the instance's";
  // Scripts name the inner objects by their dotted ids.
  EXPECT_EQ(resolve_path(*w, "#closet.hinge").object, hinge);
  // After the dotted ids, the path goes on with a component type and then a field.
  EXPECT_EQ(resolve_path(*w, "#closet.hinge.Probe.label").read(), "closet");
  EXPECT_EQ(resolve_path(*w, "#closet.Holder.speed").read(), 2);
  Object* store = w->find("StoreDoor");
  ASSERT_NE(store, nullptr);
  // This instance skips door_red_small.json, so it has the "red" label, and its knob keeps the
  // name "Knob" and stays active.
  EXPECT_EQ(store->find_child("Hinge")->get_component<Probe>()->label, "red");
  EXPECT_TRUE(store->find_child("Hinge")->find_child("Knob")->active_self()) << "other instances are untouched";
}

// A key in "overrides" may be an inner object's id or a component type. "latch" is no id in the
// prefab, so the message speaks of a missing component on the root, "Door".
TEST(SceneFile, OverrideProblemsNameTheOverride) {
  Content c;
  c.write("scenes/prefabs/door.json", R"({ "name": "Door", "components": [ { "type": "Holder" } ],
    "children": [ { "id": "hinge", "name": "Hinge" } ] })");
  auto w = c.world();
  struct Case {
    const char* overrides;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"latch": {"tag": "X"}})", "test.json: /objects/0/overrides/latch: 'Door' in the prefab has no latch component"},
      {R"({"hinge": {"colour": 1}})", "test.json: /objects/0/overrides/hinge/colour: unknown key 'colour' of an object override (expected name, tag, layer, active, position, rotation, scale, children or a component type)"},
      {R"({"hinge": {"id": "h2"}})", "test.json: /objects/0/overrides/hinge/id: an override cannot change an id (references to it would break)"},
      {R"({"hinge": {"Probe": {"label": "x"}}})", "test.json: /objects/0/overrides/hinge/Probe: 'Hinge' in the prefab has no Probe component"},
  };
  for (const Case& k : cases) {
    const auto r = read(*w, std::string(R"({"objects": [{"prefab": "prefabs/door.json", "id": "d", "overrides": )") +
                                k.overrides + "}]}");
    ASSERT_EQ(r.problems.size(), 1u) << k.overrides;
    EXPECT_EQ(r.problems[0].text(), k.expected);
  }
}

TEST(SceneFile, APartFilePlacesItsObjectsAndAddsToTheScenesLists) {
  Content c;
  // Content creates only config and scenes/prefabs, so this folder has to be made before the part
  // files are written.
  std::filesystem::create_directories(c.dir.path() / "scenes" / "levels");
  c.write("scenes/prefabs/mark.json", R"({ "name": "Mark" })");
  // Written out of order on purpose of the check below: sorting the names as text would give
  // level1, level10, level2, while the test wants 1, 2, 10.
  for (int n : {2, 10, 1}) {
    // The raw string is cut open to insert n. For 10, the file holds the scene ids level10, spot10
    // and mark10, the position [10, 0, 0] and a step with the count 10. The id "spawn" is the same
    // in all three parts, so it has to be kept apart by part.
    c.write("scenes/levels/level" + std::to_string(n) + ".json",
            R"({ "objects": [
                   { "under": "#levels", "scene_id": "level)" + std::to_string(n) + R"(", "name": "Level)" + std::to_string(n) + R"(", "active": false,
                     "children": [ { "scene_id": "spot)" + std::to_string(n) + R"(", "name": "Spot" },
                                   { "prefab": "prefabs/mark.json", "scene_id": "mark)" + std::to_string(n) + R"(" } ] },
                   { "under": "#spawns", "id": "spawn", "position": [)" + std::to_string(n) + R"(, 0, 0] } ],
                 "append": { "#manager/Holder": { "steps": [ { "count": )" + std::to_string(n) + R"(, "where": "#spawn" } ] } } })");
  }
  auto w = c.world();
  // "#level10.spawn" names an object that only a part file supplies, so the scene's references can
  // be resolved only once the parts are in.
  const auto r = read(*w, R"({
    "objects": [ { "id": "manager", "components": [ { "type": "Holder", "steps": [ { "count": 0 } ],
                                                       "target": "#level10.spawn" } ] },
                 { "id": "levels", "name": "Levels" }, { "id": "spawns", "name": "Spawns" } ],
    "parts": ["levels/level*.json"] })");
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  auto* h = w->find_by_file_id("manager")->get_component<Holder>();
  // One step from the scene plus one from each of the three parts makes 4.
  ASSERT_EQ(h->steps.size(), 4u) << "the scene's own list comes first, then one entry per part";
  EXPECT_EQ(h->steps[1].count, 1);
  EXPECT_EQ(h->steps[2].count, 2) << "level2 comes before level10";
  EXPECT_EQ(h->steps[3].count, 10);
  Object* spawn10 = w->find_by_file_id("level10.spawn");
  ASSERT_NE(spawn10, nullptr);
  EXPECT_EQ(h->steps[3].where.get(), spawn10) << "a part's references resolve in the part first";
  EXPECT_EQ(h->target.get(), spawn10) << "the scene refers into a part by its file name";
  EXPECT_EQ(spawn10->parent(), w->find("Spawns"));
  EXPECT_FLOAT_EQ(spawn10->transform().local_position().x, 10);
  ASSERT_EQ(w->find("Levels")->child_count(), 3u);
  EXPECT_EQ(w->find("Levels")->child(2).name(), "Level10");
  // The id has no part prefix: it is "level10", whereas the plain "id" of the spawn becomes
  // "level10.spawn".
  EXPECT_EQ(w->find_by_file_id("level10"), &w->find("Levels")->child(2)) << "a scene_id is the whole scene's";
  EXPECT_EQ(w->find_by_file_id("spot10"), &w->find("Levels")->child(2).child(0)) << "at any depth of the part";
  EXPECT_EQ(w->find_by_file_id("mark10"), &w->find("Levels")->child(2).child(1)) << "also on a prefab instance";
}

TEST(SceneFile, PartProblemsNameThePartFile) {
  Content c;
  std::filesystem::create_directories(c.dir.path() / "scenes" / "levels");
  c.write("scenes/levels/level1.json", R"({ "objects": [ { "under": "#nowhere" } ],
    "append": { "#m/Holder": { "speed": [1] } }, "extra": 1 })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [ { "id": "m", "components": [ { "type": "Holder" } ] } ],
    "parts": ["levels/level1.json", "levels/none*.json"]})");
  std::vector<std::string> got = messages(r);
  // Sorting frees the test from the order of reporting. The part file's three messages share a
  // prefix and fall in the order append, extra, objects; the scene's message starts with
  // "test.json" and is expected after the folder's path.
  std::sort(got.begin(), got.end());
  // Problems in a part carry its full path, so the expected texts need the temporary folder's
  // name.
  const std::string dir = (c.dir.path() / "scenes").string();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], dir + "/levels/level1.json: /append/#m/Holder/speed: only an array can be added to, and this is float");
  EXPECT_EQ(got[1], dir + "/levels/level1.json: /extra: unknown key 'extra' of a part file (expected objects, append or materials)");
  EXPECT_EQ(got[2], dir + "/levels/level1.json: /objects/0/under: unresolved reference '#nowhere': no object has this id");
  // A pattern that matches no file is a problem of the scene that lists it, at its place in
  // "parts".
  EXPECT_EQ(got[3], "test.json: /parts/1: no file matches 'levels/none*.json' in '" + dir + "/levels'");
}

// --- Hostile files: each refused with a message, never a crash or a hang ---------------------

/// Where a value nested too deep under "steps" is refused: 128 levels, five of them above "steps".
std::string deep_steps_path() {
  std::string p = "test.json: /objects/0/components/0/steps";
  // The "steps" array itself is level 6, so the first refused level, 129, lies 123 elements below
  // it, which is 128 - 5 times "/0".
  for (int i = 0; i < 128 - 5; ++i) p += "/0";
  return p;
}

TEST(SceneFile, HostileValuesAreBadValuesWithTheirPath) {
  Content c;
  auto w = c.world();
  struct Case {
    // The cases need std::string because two of the texts are put together at run time, one with a
    // million brackets.
    std::string scene;
    std::string expected;
  };
  // The numbers fail at different limits. 1e400 is too large even for a double and is refused with
  // its place in the text, column 58, where the number starts. 1e300 fits a double but not a
  // float, 1e39 is just above the float maximum of about 3.4e38, and 99999999999 does not fit a
  // 32-bit int.
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "Holder", "speed": 1e400}]}]})",
       "test.json: /objects/0/components/0/speed: the number 1e400 is out of range (line 1, column 58)"},
      {R"({"objects": [{"components": [{"type": "Holder", "steps": [{"count": 1e20}]}]}]})",
       "test.json: /objects/0/components/0/steps/0/count: the number 1e+20 is out of range (-2147483648 to 2147483647)"},
      {R"({"objects": [{"components": [{"type": "Holder", "steps": [{"count": 99999999999}]}]}]})",
       "test.json: /objects/0/components/0/steps/0/count: the number 99999999999 is out of range (-2147483648 to 2147483647)"},
      {R"({"objects": [{"components": [{"type": "Holder", "speed": 1e300}]}]})",
       "test.json: /objects/0/components/0/speed: the number 1e+300 is out of range for a float"},
      {R"({"objects": [{"position": [0, 1e39, 0]}]})",
       "test.json: /objects/0/position: expected a vec3: element 1 (1e+39) is out of range for a float"},
      {R"({"objects": [{"components": [{"type": "Holder", "steps": )" + std::string(1000000, '[') + "]}]}]}",
       deep_steps_path() + ": values nested deeper than 128 levels"},
  };
  for (const Case& k : cases) {
    const auto r = read(*w, k.scene);
    // Only the first 100 characters are printed, since one scene is more than a million characters
    // long.
    ASSERT_EQ(r.problems.size(), 1u) << k.scene.substr(0, 100);
    EXPECT_EQ(r.problems[0].text(), k.expected);
  }
  // Objects nested 20,000 deep are refused by the same limit, before anything is built.
  std::string deep;
  // Each round opens an object and an array, two levels of JSON, so the limit of 128 is passed
  // after about 64 rounds. The brackets are not closed again, yet only the depth is reported.
  for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
  const auto r = read(*w, R"({"objects": [)" + deep + "]}");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].message.find("nested deeper than 128 levels"), std::string::npos);
  EXPECT_EQ(r.objects, 0u);
}

TEST(SceneFile, PrefabsThatMultiplyThemselvesStopAtTheObjectBoundNamingTheChain) {
  Content c;
  // Each copy holds eight more copies of itself, so the number grows eightfold per level. Five
  // full levels below the first would already make 1 + 8 + 64 + 512 + 4096 + 32768 = 37449
  // objects.
  c.write("scenes/prefabs/boom.json", R"({ "children": [
    {"prefab": "prefabs/boom.json"}, {"prefab": "prefabs/boom.json"}, {"prefab": "prefabs/boom.json"},
    {"prefab": "prefabs/boom.json"}, {"prefab": "prefabs/boom.json"}, {"prefab": "prefabs/boom.json"},
    {"prefab": "prefabs/boom.json"}, {"prefab": "prefabs/boom.json"} ] })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [ { "prefab": "prefabs/boom.json" } ]})");
  ASSERT_FALSE(r.problems.empty());
  // The file names itself in eight places, so at most eight depth messages and one for the bound
  // make 9.
  EXPECT_LE(r.problems.size(), 9u) << "the depth limit is said once per place, then the bound once";
  // rfind with the position 0 can match only at the very start, so this compares the beginning of
  // the message and leaves the rest of the prefab chain open.
  EXPECT_EQ(r.problems.back().message.rfind("the scene expands to more than 20000 objects, so building stopped here "
                                         "(prefabs: prefabs/boom.json > prefabs/boom.json > ",
                                         0),
            0u)
      << r.problems.back().message;
  // Building stops at the bound itself, and the objects made up to then are counted.
  EXPECT_EQ(r.objects, 20000u);
}

TEST(SceneFile, ObjectsNestedTooDeepThroughPrefabsAreRefused) {
  Content c;
  // 20 objects deep per file, and the file holds itself at the bottom: 64 levels are reached
  // long before the prefab depth limit.
  std::string chain = R"({"prefab": "prefabs/tower.json"})";
  // Each round adds two JSON levels, so the file is 2 * 19 + 1 = 39 levels deep. That is below the
  // limit of 128 for one file, which leaves the limit on nested objects to be met.
  for (int i = 0; i < 19; ++i) chain = R"({"children": [)" + chain + "]}";
  c.write("scenes/prefabs/tower.json", chain);
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [ { "prefab": "prefabs/tower.json" } ]})");
  ASSERT_FALSE(r.problems.empty());
  EXPECT_NE(r.problems[0].message.find("objects nested deeper than 64 levels"), std::string::npos)
      << r.problems[0].text();
}

TEST(SceneFile, TheCheckReportsAnOutOfRangeNumberInsteadOfStopping) {
  Content c;
  c.write("scenes/a.json", R"({"objects": [{"components": [{"type": "Holder", "speed": -1e400}]}]})");
  BuildConfig build;
  // The build list is filled by hand because check_build takes it as an argument. The file is
  // given relative to the content folder.
  build.scenes.push_back({"A", "scenes/a.json"});
  const CheckReport report = check_build(c.dir.path().string(), build);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].path, "/objects/0/components/0/speed");
  // The message must quote the number as it was written, with its sign.
  EXPECT_NE(report.problems[0].message.find("-1e400 is out of range"), std::string::npos);
}
