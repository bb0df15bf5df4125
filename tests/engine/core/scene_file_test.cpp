// Reading scene files: objects, fields, references, prefabs, and the messages for bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/data/binding.h"
#include "engine/data/registry.h"
#include "engine/data/scene_reader.h"
#include "tests/engine/core/probe.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Probe;
using testing_support::TempDir;

namespace {

enum class Mode { Off, Slow, Fast };
MORWICK_ENUM_NAMES(Mode, "Off", "Slow", "Fast")

struct Step {
  static constexpr std::string_view kTypeName = "Step";
  int count = 0;
  Ref<Object> where;
  std::vector<std::string> words;
  static void describe(SchemaBuilder<Step>& s) {
    s.field("count", &Step::count).field("where", &Step::where).field("words", &Step::words);
  }
};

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
  void Use(int n) { received += n; }

  static void describe(SchemaBuilder<Holder>& s) {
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
  TempDir dir;
  Content() {
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "scenes" / "prefabs");
    write("config/build.json",
          R"({"scenes": [{"name": "A", "file": "scenes/a.json"}], "layers": ["Default", "Ignore Raycast", "Enemy"]})");
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
  std::unique_ptr<World> world() {
    WorldDef def;
    def.content_dir = dir.path().string();
    auto w = std::make_unique<World>(def);
    w->load_build_config();
    return w;
  }
};

SceneReadResult read(World& w, const std::string& text) {
  return read_scene_text(w, w.scenes().make_empty("test"), text, "test.json");
}

std::vector<std::string> messages(const SceneReadResult& r) {
  std::vector<std::string> out;
  for (const auto& p : r.problems) out.push_back(p.text());
  return out;
}

}  // namespace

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
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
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
  Object* spot = w->find("Holder/Spot");
  EXPECT_EQ(h->target.get(), spot);
  EXPECT_EQ(h->probe.get(), spot->get_component<Probe>());
  ASSERT_EQ(h->steps.size(), 1u);
  EXPECT_EQ(h->steps[0].count, 3);
  EXPECT_EQ(h->steps[0].where.get(), spot);
  EXPECT_EQ(h->steps[0].words, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(spot->active_self());
  EXPECT_FALSE(spot->get_component<Probe>()->is_live()) << "inactive objects are not woken";
  call_bindings(h->on_use);
  EXPECT_EQ(h->received, 4);
}

TEST(SceneFile, EveryProblemNamesFileAndPath) {
  Content c;
  auto w = c.world();
  struct Case {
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
    const auto r = read(*w, std::string(R"({"objects": )") + k.objects + "}");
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
  EXPECT_EQ(read(*w, "[1, 2]").problems.size(), 1u);
  EXPECT_EQ(read(*w, R"({"objects": 5})").problems.size(), 1u);
  EXPECT_EQ(read(*w, R"({"objects": [3, {"components": 1}]})").problems.size(), 2u);
}

TEST(SceneFile, PrefabsCopyWithOverridesAndScopedIds) {
  Content c;
  c.write("scenes/prefabs/door.json", R"({
    "name": "Door", "components": [ { "type": "Holder", "speed": 1, "target": "#hinge" } ],
    "children": [ { "id": "hinge", "name": "Hinge", "components": [ { "type": "Probe", "label": "hinge" } ] } ] })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [
    { "prefab": "prefabs/door.json", "id": "front", "name": "FrontDoor", "position": [0, 0, 4],
      "overrides": { "Holder": { "speed": 3 }, "hinge/Probe": { "label": "front hinge" } } },
    { "prefab": "prefabs/door.json", "id": "back" },
    { "name": "User", "components": [ { "type": "Holder", "target": "#front.hinge" } ] } ]})");
  ASSERT_TRUE(r.problems.empty()) << messages(r)[0];
  Object* front = w->find("FrontDoor");
  Object* back = w->find("Door");
  ASSERT_TRUE(front && back);
  EXPECT_FLOAT_EQ(front->get_component<Holder>()->speed, 3);
  EXPECT_FLOAT_EQ(back->get_component<Holder>()->speed, 1);
  EXPECT_EQ(front->get_component<Holder>()->target.get(), front->find_child("Hinge")) << "ids resolve inside the instance";
  EXPECT_EQ(back->get_component<Holder>()->target.get(), back->find_child("Hinge"));
  EXPECT_EQ(front->find_child("Hinge")->get_component<Probe>()->label, "front hinge");
  EXPECT_EQ(w->find("User")->get_component<Holder>()->target.get(), front->find_child("Hinge"));
  EXPECT_FLOAT_EQ(front->transform().position().z, 4);
}

TEST(SceneFile, PrefabProblemsNameThePrefabFile) {
  Content c;
  c.write("scenes/prefabs/bad.json", R"({ "components": [ { "type": "Holder", "speed": true } ] })");
  auto w = c.world();
  const auto r = read(*w, R"({"objects": [ { "prefab": "prefabs/bad.json" }, { "prefab": "prefabs/missing.json" } ]})");
  ASSERT_EQ(r.problems.size(), 2u);
  const Problem* bad = nullptr;
  const Problem* missing = nullptr;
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
  testing_support::journal().clear();
  read(*w, R"({"objects": [
    { "components": [ { "type": "Probe", "label": "first" } ],
      "children": [ { "components": [ { "type": "Probe", "label": "child" } ] } ] },
    { "components": [ { "type": "Probe", "label": "second" } ] } ]})");
  EXPECT_EQ(testing_support::journal(),
            (std::vector<std::string>{"first:create", "first:enable", "child:create", "child:enable",
                                      "second:create", "second:enable"}));
}
