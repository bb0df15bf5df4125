// Checkpoint slots and the options menu on a small scene made in code: the player with its rig
// and `LoadSave`, four trigger objects, two slots, the menu's pages, sliders, labels and clock,
// the back-key toggle and the pointer. Loads go to an empty stand-in scene, where the same
// objects are built again, as the scene file would build them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/bullet/bullet_backend.h"
#include "backends/null/null_audio_output.h"
#include "backends/sqlite/sqlite_prefs.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/build_config.h"
#include "engine/data/checker.h"
#include "engine/data/scene_reader.h"
#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/kit/player_rig.h"
#include "engine/physics/colliders.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/ui_rect.h"
#include "game/save/checkpoint_keys.h"
#include "game/save/cursors.h"
#include "game/save/load_butt.h"
#include "game/save/load_save.h"
#include "game/save/menu.h"
#include "game/save/on_menu.h"
#include "game/save/saved_triggers.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The count sizes three lists that share one index: the flag records in `_NumsSaveds` and the
// `ButtonsSaved` labels of both the menu and the save component. Several tests use slot 1
// directly, so a smaller value would make them run past the end of these lists.
constexpr int kSlots = 2;
// Every slot's flag list gets this many zeros, one for each trigger object. The save test spells
// out triggers 0 to 3 by hand, so a change here needs its key lists changed too.
constexpr int kTriggers = 4;
constexpr LocalDateTime kSaveMoment{2026, 12, 24, 14, 7, 0};

/// The world: input, silent sound, physics for the rig, the platform stand-ins with the device's
/// clock stopped at `kSaveMoment`, every scene of the build an empty file.
struct CheckpointWorld {
  TestWorld t;
  InputSystem* input = nullptr;
  DesktopDevice* device = nullptr;

  CheckpointWorld() {
    BuildConfig build = t.world().build();
    // The scene names stay and their files change, so a load by name such as "HouseFree" ends in
    // an active scene of that name with nothing in it.
    for (auto& s : build.scenes) s.file = "tests/game/flow/empty_scene.json";
    t.world().set_build_config(build);
    auto keys = std::make_unique<InputSystem>();
    // The raw pointer is taken before the move below: `add_system` receives the ownership, and
    // `keys` is empty afterwards.
    input = keys.get();
    t.world().add_system(std::move(keys), system_order::kInput);
    t.world().add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
    install_bullet_physics(t.world());
    device = &install_platform_services(t.world()).device;
    // The clock stops before any `CheckpointScene` exists, so save stamps and the expected labels
    // are made from the same moment. A test may set another one later.
    device->set_fixed_local_time(kSaveMoment);
  }
  // The key is down for one frame and up for the next, so a tap takes two frames. Without the
  // release, two taps in a row would not be two separate presses.
  void tap(Key key) {
    input->queue_key(key, true);
    t.frames(1);
    input->queue_key(key, false);
    t.frames(1);
  }
};

/// The scene's objects, built in the active scene as the scene file builds them.
struct CheckpointScene {
  // C++ initializes members in the order they are declared, whatever the constructor's list says.
  // This order is therefore the order in which objects and components are created, and moving a
  // line changes the scene.
  World& w;
  Object& player;
  // The camera, and the menu on it, come before the rig, which would make its own camera.
  Menu& menu;
  PlayerRig& rig;
  LoadSave& save;
  SavedTriggers& triggers;
  // Tests destroy triggers through these pointers by index. After that the entry must not be
  // followed any more; `exists` asks the world by path instead.
  std::vector<Object*> trigger_objects;
  Cursors& cursors;
  OnMenu& on_menu;
  Object& canvas;
  Object& load_marker;

  // This runs inside the constructor's initializer list, when the members after `player` are not
  // yet bound. Being static, it can use nothing but its arguments.
  static Object& camera_of(World& w, Object& player) {
    Object& camera = w.create_object("Camera", &player);
    camera.set_tag("MainCamera");
    camera.transform().set_local_position({0, 1.6f, 0});
    return camera;
  }
  static Object& page(World& w, const std::string& name, Object& parent, bool active) {
    Object& o = w.create_object(name, &parent);
    o.add_component<UiRect>();
    o.set_active(active);
    return o;
  }
  // The text starts as "Empty", which the tests read as the sign of a slot without a save. `at`
  // becomes the anchored position that a frame takes over when it is sent to this label.
  static Text& label(World& w, const std::string& name, Object& parent, Vec2 at) {
    Object& o = w.create_object(name, &parent);
    o.add_component<UiRect>().anchored_position = at;
    Text& text = o.add_component<Text>();
    text.text = "Empty";
    return text;
  }
  static Slider& slider(World& w, const std::string& name, Object& parent, float min, float max) {
    Slider& s = w.create_object(name, &parent).add_component<Slider>();
    s.min_value = min;
    s.max_value = max;
    return s;
  }

  // The initializer list creates the main objects and the body links them. No frame runs in here,
  // so every reference is set before the first frame of the test. For a scene built after a load,
  // the new scene must already be the active one.
  explicit CheckpointScene(World& world)
      : w(world),
        player(w.create_object("Player")),
        menu(camera_of(w, player).add_component<Menu>()),
        rig(player.add_component<PlayerRig>()),
        save(player.add_component<LoadSave>()),
        triggers(w.create_object("Triggers").add_component<SavedTriggers>()),
        // Cursors reads the menu's state before OnMenu toggles it.
        cursors(w.create_object("MenuSwitch").add_component<Cursors>()),
        on_menu(cursors.object().add_component<OnMenu>()),
        canvas(w.create_object("MenuCanvas")),
        load_marker(w.create_object("LoadMarker")) {
    player.set_tag("Player");
    Object& camera = menu.object();
    rig.camera = &camera;
    cursors._OnMenu = &on_menu;
    on_menu.MenuCanvas = &canvas;
    on_menu._Menu = &menu;
    Object& floor = w.create_object("Floor");
    // The floor's top lies at height 0: the centre is at -0.1 and half of the 0.2 height is 0.1.
    // The tests place the player at y = 0, so the rig starts on the ground.
    floor.transform().set_position({0, -0.1f, 0});
    floor.add_component<BoxCollider>().size = {40, 0.2f, 40};

    for (int j = 0; j < kTriggers; ++j) {
      Object& o = w.create_object("Trigger" + std::to_string(j), &triggers.object());
      // Both lists take the object at the same index j, which is also the trigger number in its
      // flag key: `trigger_objects[1]` is the one stored as "NmN01" for slot 0.
      trigger_objects.push_back(&o);
      triggers.TriggerObjects.push_back(&o);
    }
    // Each slot gets a record of its own with as many flags as there are trigger objects. The
    // checker warns when a scene file breaks this match.
    triggers._NumsSaveds.assign(kSlots, NumsSaveds{std::vector<int>(kTriggers, 0)});

    canvas.add_component<UiRect>();
    menu.MenuParentObject = &page(w, "Main", canvas, true);
    menu.SaveLoadParentObject = &page(w, "SaveLoad", canvas, false);
    menu.OptionsParentObject = &page(w, "Options", canvas, false);
    menu.CreditsParentObject = &page(w, "Credits", canvas, false);
    menu.LoadParentObject = &page(w, "Loading", canvas, false);
    menu.FoneLoad = &page(w, "Backdrop", canvas, false);
    for (int n = 0; n < kSlots; ++n) {
      // The menu and the save component are given the same Text, so a stamp written through either
      // is seen through the other. Slots stand 80 apart, which puts slot 1 at -80.
      Text& slot = label(w, "Slot" + std::to_string(n), *menu.SaveLoadParentObject, {0, -80.0f * n});
      menu.ButtonsSaved.push_back(&slot);
      save.ButtonsSaved.push_back(&slot);
    }
    menu.SliderSound = &slider(w, "Volume", *menu.OptionsParentObject, 0, 1);
    // The ranges fit what the option functions accept. Quality from -1 to 1 gives levels 0 to 2,
    // and resolution from 0 to 3 has one whole step for each of the four sizes.
    menu.SliderGraph = &slider(w, "Quality", *menu.OptionsParentObject, -1, 1);
    menu.SliderResolut = &slider(w, "Resolution", *menu.OptionsParentObject, 0, 3);
    menu.TextTime = &label(w, "Clock", canvas, {500, 300});
    // The loop runs over the addresses of the two fields, so the assignment at its end fills the
    // menu itself. Both frames start at {40, 40}, so a later position of {0, 0} proves that the
    // menu moved them.
    for (auto* frame : {&menu.Obvod, &menu.Obvod2}) {
      Object& o = w.create_object("Frame", &canvas);
      o.add_component<UiRect>().anchored_position = {40, 40};
      *frame = &o.add_component<Image>();
    }
    menu._AudioSource = &camera.add_component<AudioSource>();
    menu.ClickClip = AssetRef<AudioClip>{"click"};
    menu.UnderLineClip = AssetRef<AudioClip>{"click_soft"};
    // On an object that stays active: closing the menu must not end the load.
    LoadScene& loader = camera.add_component<LoadScene>();
    loader.levelName = "HouseFree";
    menu._LoadScene = &loader;
    // The canvas is off while its pages keep their own flags: "Main" still counts as active by
    // `active_self` and shows once the canvas opens. This lets tests check page changes with the
    // menu closed.
    canvas.set_active(false);

    save.Player = &player;
    // The start lies away from the origin, where the player is created, so standing here shows
    // that the position was really applied.
    save.ZeroPosition = {1, 0, -2};
    save._SavedTriggers = &triggers;
    // The marker is off at first, so a test that finds it on knows it was switched on while the
    // scene ran.
    load_marker.set_active(false);
    LoadButt& marker = w.create_object("LoadButton").add_component<LoadButt>();
    marker.TextLoad = &load_marker;
  }
  // The lookup goes by path, so it works for a destroyed trigger and needs no pointer to it. The
  // names must match those given in the constructor.
  bool exists(int j) const { return w.find("Triggers/Trigger" + std::to_string(j)) != nullptr; }
};

// The label is made from the device's present time, not from the time of the save. It matches a
// stored stamp as long as the clock still stands where it stood when the slot was saved.
std::string saved_label() {
  Device& d = device();
  return "Saved: " + d.format_date_time(d.local_date_time());
}

}  // namespace

TEST(Checkpoint, FreshInstallStartsAtTheZeroPositionWithEveryTriggerAndLabel) {
  CheckpointWorld w;
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  // The tolerance leaves room for the rig to settle on the floor. An unplaced player would still
  // fail, as the origin is about 2.24 away from {1, 0, -2}.
  EXPECT_NEAR(distance(s.player.transform().position(), Vec3{1, 0, -2}), 0, 0.08f);
  for (int j = 0; j < kTriggers; ++j) EXPECT_TRUE(s.exists(j)) << "trigger " << j;
  EXPECT_FALSE(s.load_marker.active_self()) << "no save yet";
  for (Ref<Text>& label : s.menu.ButtonsSaved) EXPECT_EQ(label->text, "Empty");
  EXPECT_FALSE(device().pointer_visible());
}

TEST(Checkpoint, SavingWritesTheSlotsKeysAndRestoringPutsThePlayerBackAndRemovesUsedTriggers) {
  CheckpointWorld w;
  // The struct is held by pointer because its members are references, which cannot be bound again.
  // Once the scene has been loaded anew, the whole struct is replaced.
  auto s = std::make_unique<CheckpointScene>(w.t.world());
  w.t.frames(2);
  w.t.world().destroy(*s->trigger_objects[1]);
  w.t.world().destroy(*s->trigger_objects[3]);
  // The frame lets both destroys take hold before the save looks at which triggers are left.
  w.t.frames(1);
  s->player.transform().set_position({-3, 0, 2.5f});
  w.t.frames(1);
  // The position is read back after a frame, since the rig may have shifted the player a little.
  // The stored floats must equal where the player stands, not where it was put.
  const Vec3 saved_at = s->player.transform().position();
  s->save.PlayerSaved(0);

  Prefs& store = prefs();
  EXPECT_FLOAT_EQ(store.get_float("LoadX0"), saved_at.x);
  EXPECT_FLOAT_EQ(store.get_float("LoadY0"), saved_at.y);
  EXPECT_FLOAT_EQ(store.get_float("LoadZ0"), saved_at.z);
  EXPECT_EQ(store.get_int("Saved0"), 1);
  EXPECT_EQ(store.get_int("Sav"), 1);
  EXPECT_EQ(store.get_text("TimeSave0"), device().format_date_time(kSaveMoment));
  // A key is "NmN", the slot and the trigger, and 1 means used up. Triggers 1 and 3 were
  // destroyed, so "NmN01" and "NmN03" hold 1. The others must hold a written 0, which the fallback
  // of -1 below tells from a missing key.
  const std::vector<std::pair<std::string, int>> flags = {{"NmN00", 0}, {"NmN01", 1}, {"NmN02", 0}, {"NmN03", 1}};
  for (const auto& [key, value] : flags) {
    EXPECT_TRUE(store.has_key(key)) << key;
    EXPECT_EQ(store.get_int(key, -1), value) << key;
  }
  EXPECT_FALSE(store.has_key("NmN10")) << "slot 1 was not saved";
  EXPECT_EQ(s->menu.ButtonsSaved[0]->text, saved_label());
  EXPECT_EQ(s->menu.ButtonsSaved[1]->text, "Empty");

  // Walk on, then load slot 0: the scene is loaded again.
  s->player.transform().set_position({4, 0, 4});
  s->menu.OnLoadGame(0);
  // The request crosses the scene change in the store: `Load` says that a slot is to be restored
  // and `NmSav` which one. The objects built after the load share no pointers with the old ones.
  EXPECT_EQ(store.get_int("Load"), 1);
  EXPECT_EQ(store.get_int("NmSav"), 0);
  EXPECT_TRUE(s->menu.LoadParentObject->active_self());
  EXPECT_TRUE(s->menu.FoneLoad->active_self());
  EXPECT_FALSE(s->menu.MenuParentObject->active_self());
  // This is an assertion because the rest depends on it: with no load under way, the frames below
  // would leave the old scene active.
  ASSERT_TRUE(s->menu._LoadScene->async);
  w.t.frames(4);
  ASSERT_EQ(w.t.world().scenes().active().name(), "HouseFree");

  // The new struct is built before the old one is released. That is harmless to the world, since
  // the old struct holds just references and pointers and deletes none of the objects behind them.
  s = std::make_unique<CheckpointScene>(w.t.world());
  w.t.frames(2);
  EXPECT_NEAR(distance(s->player.transform().position(), saved_at), 0, 0.05f);
  EXPECT_EQ(std::vector<bool>({s->exists(0), s->exists(1), s->exists(2), s->exists(3)}),
            std::vector<bool>({true, false, true, false}));
  EXPECT_EQ(s->menu.ButtonsSaved[0]->text, saved_label()) << "the label comes back from the store";
  EXPECT_TRUE(s->load_marker.active_self());

  // The restored run's flags describe this run: trigger 2 used up now, 1 and 3 still gone.
  w.t.world().destroy(*s->trigger_objects[2]);
  w.t.frames(1);
  s->save.PlayerSaved(1);
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, int>>{{"NmN10", 0}, {"NmN11", 1}, {"NmN12", 1}, {"NmN13", 1}})
    EXPECT_EQ(store.get_int(key, -1), value) << key;
}

TEST(Checkpoint, LoadingAnEmptySlotDoesNothing) {
  CheckpointWorld w;
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  s.menu.OnSaveLoad();
  s.menu.OnLoadGame(1);
  // Presence is checked, not the value: a refused load must not write these keys at all, and a
  // stored 0 could pass for a missing key.
  EXPECT_FALSE(prefs().has_key("Load"));
  EXPECT_FALSE(prefs().has_key("NmSav"));
  EXPECT_TRUE(s.menu.SaveLoadParentObject->active_self());
  EXPECT_FALSE(s.menu.LoadParentObject->active_self());
  EXPECT_FALSE(s.menu._LoadScene->async);
  EXPECT_FALSE(s.menu._LoadScene->isLoading);
}

TEST(Checkpoint, LoadStaysOnAcrossRestartsUntilANewGame) {
  testing_support::TempDir dir;
  Vec3 saved_at;
  {
    // Each block plays one run of the program on the same directory. The store is declared before
    // the world, so it is destroyed after it and outlives the pointer given to `set_prefs`.
    SqlitePrefs store(dir.path());
    CheckpointWorld w;
    // The store has to be in place before the scene is built and run, or the objects would look
    // for their saved keys in the world's own store.
    w.t.world().set_prefs(&store);
    CheckpointScene s(w.t.world());
    w.t.frames(2);
    s.player.transform().set_position({-2, 0, 3});
    w.t.frames(1);
    saved_at = s.player.transform().position();
    s.save.PlayerSaved(1);
    s.menu.OnLoadGame(1);
    w.t.frames(4);
  }
  // Two runs are needed: the first restore must leave `Load` at 1, or the second would start at
  // the zero position.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    SqlitePrefs store(dir.path());
    CheckpointWorld w;
    w.t.world().set_prefs(&store);
    CheckpointScene s(w.t.world());
    w.t.frames(2);
    EXPECT_EQ(store.get_int("Load"), 1);
    EXPECT_NEAR(distance(s.player.transform().position(), saved_at), 0, 0.05f) << "the same slot again";
  }
  SqlitePrefs store(dir.path());
  CheckpointWorld w;
  w.t.world().set_prefs(&store);
  auto s = std::make_unique<CheckpointScene>(w.t.world());
  w.t.frames(2);
  s->menu.OnLoadLevel();
  // The fallback of -1 shows that a 0 was really written. A new game turns the flag off and leaves
  // the slot's own keys alone, so its label returns below.
  EXPECT_EQ(store.get_int("Load", -1), 0);
  EXPECT_TRUE(s->menu.LoadParentObject->active_self());
  w.t.frames(4);
  s = std::make_unique<CheckpointScene>(w.t.world());
  w.t.frames(2);
  EXPECT_NEAR(distance(s->player.transform().position(), Vec3{1, 0, -2}), 0, 0.08f) << "a new game";
  EXPECT_EQ(s->menu.ButtonsSaved[1]->text, saved_label()) << "slots are kept";
}

TEST(Checkpoint, OptionsAreAppliedWhenTheMenuStartsAndStoredBySaveOptions) {
  CheckpointWorld w;
  // The options are stored before the scene is built because the menu applies them as it starts. A
  // quality of 0.5 becomes level 2: 0.5 + 1 is 1.5, and the half goes to the even number.
  prefs().set_float("SliderSound", 0.25f);
  prefs().set_float("SliderGraph", 0.5f);
  prefs().set_float("SliderResolut", 2);
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_EQ(device().quality_level(), 2);
  EXPECT_EQ(device().display_mode(), (DisplayMode{1600, 900, true}));
  EXPECT_FLOAT_EQ(s.menu.SliderGraph->value(), 0.5f);

  s.menu.OnOptions();
  EXPECT_TRUE(s.menu.OptionsParentObject->active_self());
  s.menu.SliderSound->set_value(0.75f);
  s.menu.SliderGraph->set_value(-1);
  s.menu.SliderResolut->set_value(0);
  // One call stores the three values, applies them, returns to the main page and sends the frame
  // back to the origin. Quality -1 becomes level 0, and resolution 0 becomes 800 x 600.
  s.menu.SaveOptions();
  EXPECT_FLOAT_EQ(prefs().get_float("SliderSound"), 0.75f);
  EXPECT_FLOAT_EQ(prefs().get_float("SliderGraph"), -1);
  EXPECT_FLOAT_EQ(prefs().get_float("SliderResolut"), 0);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.75f);
  EXPECT_EQ(device().quality_level(), 0);
  EXPECT_EQ(device().display_mode(), (DisplayMode{800, 600, true}));
  EXPECT_FALSE(s.menu.OptionsParentObject->active_self());
  EXPECT_TRUE(s.menu.MenuParentObject->active_self());
  EXPECT_EQ(s.menu.Obvod->object().get_component<UiRect>()->anchored_position, Vec2(0, 0));
  // The volume is reached through a static call and not through this test's world, so it is put
  // back to 1 for the tests that run later.
  AudioListener::set_volume(1);
}

TEST(Checkpoint, OptionsNeverSavedLeaveTheSettingsAsTheyAreAndTheSlidersShowThem) {
  CheckpointWorld w;
  // Both settings are read before the scene exists, so a change made while the menu starts shows
  // up as a difference.
  const DisplayMode before = device().display_mode();
  const int quality = device().quality_level();
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1) << "a fresh install is not silent";
  EXPECT_EQ(device().display_mode(), before);
  EXPECT_EQ(device().quality_level(), quality);
  EXPECT_FLOAT_EQ(s.menu.SliderSound->value(), 1);
  // This is the quality mapping backwards: the level is the slider plus one, so level 2 shows as
  // 1.
  EXPECT_FLOAT_EQ(s.menu.SliderGraph->value(), static_cast<float>(quality - 1));
  EXPECT_FLOAT_EQ(s.menu.SliderResolut->value(), 1) << "1280 x 720 is the second size";
  // Saved once, they hold from then on.
  s.menu.SaveOptions();
  EXPECT_EQ(device().display_mode(), (DisplayMode{1280, 720, true}));
  // The fallback of -1 lies outside the volume slider's range, so reading 1 proves that the key
  // was written although nobody moved the slider.
  EXPECT_FLOAT_EQ(prefs().get_float("SliderSound", -1), 1);
}

TEST(Checkpoint, QualityRoundsHalvesToEvenAndResolutionFollowsItsTable) {
  using checkpoint_keys::QualityLevelFor;
  using checkpoint_keys::ResolutionFor;
  // The level is the slider plus one, with halves going to the even neighbour: -0.5 gives 0.5 and
  // so 0, while 0.5 gives 1.5 and so 2. 1.5 gives 2.5 and so 2 again. The 2.5 lies beyond the
  // menu's slider and still maps to 4, so the function does not cap at level 2.
  const std::vector<std::pair<float, int>> quality = {{-1, 0}, {-0.5f, 0}, {0, 1}, {0.4f, 1},
                                                      {0.5f, 2}, {1, 2}, {1.5f, 2}, {2.5f, 4}};
  for (const auto& [slider, level] : quality) EXPECT_EQ(QualityLevelFor(slider), level) << slider;
  // Neither NaN nor infinity has a whole number to round to, and converting them to int is
  // undefined in C++. The answer is an empty optional.
  EXPECT_EQ(QualityLevelFor(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(QualityLevelFor(std::numeric_limits<float>::infinity()), std::nullopt);

  // A size exists just for the whole values 0 to 3. Unlike quality, 1.5 is refused and not
  // rounded, and -1 and 4 fall off the ends of the table.
  const std::vector<std::pair<float, std::optional<DisplayMode>>> sizes = {
      {0, DisplayMode{800, 600, true}},   {1, DisplayMode{1280, 720, true}}, {2, DisplayMode{1600, 900, true}},
      {3, DisplayMode{1920, 1080, true}}, {4, std::nullopt},                 {1.5f, std::nullopt},
      {-1, std::nullopt}};
  for (const auto& [slider, mode] : sizes) EXPECT_EQ(ResolutionFor(slider), mode) << slider;
}

TEST(Checkpoint, FlagKeysStayDistinctFromSlotOrTriggerTen) {
  using checkpoint_keys::TriggerFlagKey;
  // Two single digits are joined directly, and an underscore parts them once either number reaches
  // ten. Without it, slot 1 with trigger 12 and slot 11 with trigger 2 would both give "NmN112".
  EXPECT_EQ(TriggerFlagKey(2, 3), "NmN23");
  EXPECT_EQ(TriggerFlagKey(0, 9), "NmN09");
  EXPECT_EQ(TriggerFlagKey(1, 12), "NmN1_12");
  EXPECT_EQ(TriggerFlagKey(11, 2), "NmN11_2");
  std::vector<std::string> keys;
  for (int n = 0; n < 13; ++n)
    for (int j = 0; j < 13; ++j) keys.push_back(TriggerFlagKey(n, j));
  // Sorting brings equal keys next to each other, so one pass over the 13 x 13 = 169 keys finds a
  // clash.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "two pairs share a key";
}

TEST(Checkpoint, CheckWarnsOfSlotOrTriggerTenAndOfUnevenFlagListsWithoutFailing) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  // `triggers` trigger objects, `slots` flag lists of `flags` each.
  auto scene = [](int triggers, int slots, int flags) {
    nlohmann::json objects = nlohmann::json::array(), refs = nlohmann::json::array();
    for (int j = 0; j < triggers; ++j) {
      objects.push_back({{"id", "t" + std::to_string(j)}, {"name", "T" + std::to_string(j)}});
      refs.push_back("#t" + std::to_string(j));
    }
    nlohmann::json records = nlohmann::json::array();
    for (int n = 0; n < slots; ++n) records.push_back({{"SaveTrig", std::vector<int>(static_cast<size_t>(flags), 0)}});
    // This object is added after the triggers, so its index equals their number. With three
    // triggers it is `objects[3]`, which the uneven scene below relies on.
    objects.push_back({{"name", "Triggers"},
                       {"components", {{{"type", "SavedTriggers"}, {"TriggerObjects", refs}, {"_NumsSaveds", records}}}}});
    return nlohmann::json{{"objects", objects}}.dump();
  };
  // Ten of each means indices 0 to 9, which are still single digits. Eleven triggers bring in
  // index 10, and with it the first warning.
  std::ofstream(dir.path() / "scenes/ten.json") << scene(10, 10, 10);
  std::ofstream(dir.path() / "scenes/eleven.json") << scene(11, 2, 11);
  std::ofstream(dir.path() / "scenes/uneven.json") << scene(3, 2, 2);
  // Three slot labels for the two flag lists of "uneven".
  {
    nlohmann::json uneven = nlohmann::json::parse(scene(3, 2, 2));
    uneven["objects"].push_back(
        {{"name", "Player"},
         {"components", {{{"type", "LoadSave"}, {"Player", "#label"}, {"_SavedTriggers", "#triggers/SavedTriggers"},
                          {"ButtonsSaved", {"#label", "#label", "#label"}}}}}});
    uneven["objects"].push_back({{"id", "label"}, {"name", "Label"}, {"components", {{{"type", "Text"}}}}});
    // The id makes the player's "#triggers/SavedTriggers" reference resolve. It has to be set
    // before the scene is written out.
    uneven["objects"][3]["id"] = "triggers";
    std::ofstream(dir.path() / "scenes/uneven.json") << uneven.dump();
  }
  std::vector<std::string> errors;
  auto build = parse_build_config(R"({"scenes": [{"name": "Ten", "file": "scenes/ten.json"},
                                                  {"name": "Eleven", "file": "scenes/eleven.json"},
                                                  {"name": "Uneven", "file": "scenes/uneven.json"}]})",
                                  "build.json", errors);
  ASSERT_TRUE(build);
  const CheckReport report = check_build(dir.path().string(), *build);
  // The message after `<<` is evaluated when the expectation fails, so `front` is not called on an
  // empty list.
  EXPECT_TRUE(report.problems.empty()) << report.problems.front().text();
  // The eleven scene gives one warning and the uneven scene three: two short flag lists and one
  // label count. They follow the order of the scenes in the build, which the indices below depend
  // on.
  ASSERT_EQ(report.warnings.size(), 4u);
  EXPECT_NE(report.warnings[0].file.find("eleven.json"), std::string::npos) << "ten of each fit the short keys";
  EXPECT_NE(report.warnings[0].message.find("2 slots and 11 trigger objects"), std::string::npos);
  EXPECT_EQ(report.warnings[1].message, "_NumsSaveds[0].SaveTrig has 2 flags for 3 trigger objects");
  EXPECT_EQ(report.warnings[2].message, "_NumsSaveds[1].SaveTrig has 2 flags for 3 trigger objects");
  EXPECT_EQ(report.warnings[3].message,
            "3 slot labels but 2 slots of trigger flags in _SavedTriggers: a slot without flags keeps no used triggers");
}

TEST(Checkpoint, ClockShowsHourAndMinuteWithoutLeadingZeros) {
  CheckpointWorld w;
  CheckpointScene s(w.t.world());
  const std::vector<std::pair<LocalDateTime, std::string>> times = {
      {{2026, 12, 24, 14, 7, 0}, "14:7"}, {{2026, 12, 24, 9, 5, 0}, "9:5"}, {{2026, 12, 24, 0, 0, 0}, "0:0"},
      {{2026, 12, 24, 23, 59, 59}, "23:59"}};
  for (const auto& [when, text] : times) {
    w.device->set_fixed_local_time(when);
    // The clock label sits on the closed canvas and must change all the same. The menu is on the
    // camera, so it keeps running while the canvas is off.
    w.t.frames(1);
    EXPECT_EQ(s.menu.TextTime->text, text);
  }
}

TEST(Checkpoint, BackKeyTogglesTheMenuTheControllerAndThePointer) {
  CheckpointWorld w;
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  // The menu is left in disorder on purpose: the frame is moved, the credits are open and the main
  // page is off. Opening it has to put all three right.
  s.menu.Obvod->object().get_component<UiRect>()->anchored_position = {60, -120};
  s.menu.CreditsParentObject->set_active(true);
  s.menu.MenuParentObject->set_active(false);

  w.tap(Key::Escape);
  EXPECT_TRUE(s.canvas.active_self());
  EXPECT_FALSE(s.rig.enabled()) << "the controller is off while the menu is open";
  EXPECT_TRUE(device().pointer_visible());
  EXPECT_TRUE(s.menu.MenuParentObject->active_self()) << "it opens on its main page";
  EXPECT_FALSE(s.menu.CreditsParentObject->active_self());
  EXPECT_EQ(s.menu.Obvod->object().get_component<UiRect>()->anchored_position, Vec2(0, 0));

  w.tap(Key::Escape);
  EXPECT_FALSE(s.canvas.active_self());
  EXPECT_TRUE(s.rig.enabled());
  EXPECT_FALSE(device().pointer_visible());
  // The controller moves again.
  const Vec3 before = s.player.transform().position();
  // The key is queued once and stays down until its release is queued, so the player walks through
  // all thirty frames.
  w.input->queue_key(Key::W, true);
  w.t.frames(30);
  w.input->queue_key(Key::W, false);
  EXPECT_GT(distance(s.player.transform().position(), before), 0.3f);
}

TEST(Checkpoint, PageButtonsSwitchPagesAndFramesFollowTheEntryUnderThePointer) {
  CheckpointWorld w;
  CheckpointScene s(w.t.world());
  w.t.frames(2);
  Menu& m = s.menu;
  // Pointers to members let one loop press each button and look at the two pages it concerns.
  struct Case {
    void (Menu::*press)();
    Ref<Object> Menu::*shown;
    Ref<Object> Menu::*hidden;
  };
  const std::vector<Case> cases = {{&Menu::OnSaveLoad, &Menu::SaveLoadParentObject, &Menu::MenuParentObject},
                                   {&Menu::ExitSaveLoad, &Menu::MenuParentObject, &Menu::SaveLoadParentObject},
                                   {&Menu::OnOptions, &Menu::OptionsParentObject, &Menu::MenuParentObject},
                                   {&Menu::OnCredits, &Menu::CreditsParentObject, &Menu::MenuParentObject},
                                   {&Menu::OnExitCredits, &Menu::MenuParentObject, &Menu::CreditsParentObject}};
  // The page to be closed is switched on first, since earlier cases have changed the pages.
  // `OnCredits` comes after `OnOptions`, which turned the main page off, so there would be nothing
  // left to hide.
  for (const Case& c : cases) {
    (m.*c.hidden)->set_active(true);
    (m.*c.press)();
    EXPECT_TRUE((m.*c.shown)->active_self());
    EXPECT_FALSE((m.*c.hidden)->active_self());
  }
  m.OnObvodka(m.ButtonsSaved[1]);
  EXPECT_EQ(m.Obvod->object().get_component<UiRect>()->anchored_position, Vec2(0, -80));
  // The second frame goes to the clock's position, and the check after it shows that the first
  // frame stayed at slot 1.
  m.OnObvodka2(m.TextTime);
  EXPECT_EQ(m.Obvod2->object().get_component<UiRect>()->anchored_position, Vec2(500, 300));
  EXPECT_EQ(m.Obvod->object().get_component<UiRect>()->anchored_position, Vec2(0, -80));
  m.OnExit();
  EXPECT_TRUE(w.t.world().quit_requested());
}

namespace {

/// Every object under `root` as one line: its path from `root`, tag, layer, local pose and its
/// components' types, so that two builds of the same objects give the same lines.
void describe_tree(const Object& o, const std::string& path, std::vector<std::string>& out) {
  const Transform& t = o.transform();
  const Vec3 p = t.local_position(), s = t.local_scale();
  const Quat q = t.local_rotation();
  std::ostringstream line;
  line << path << " tag=" << o.tag() << " layer=" << o.layer();
  // The stream prints six significant digits by default, so smaller differences between two poses
  // do not show in the lines.
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) line << ' ' << v;
  for (size_t i = 0; i < o.component_count(); ++i) line << ' ' << o.component(i).type().name;
  // A parent's line comes before those of its children, so comparing two lists also compares the
  // order and nesting of the objects.
  out.push_back(line.str());
  for (size_t i = 0; i < o.child_count(); ++i)
    describe_tree(o.child(i), path + "/" + o.child(i).name(), out);
}

// The scene file is read into a world of its own, and the lines follow the order of `roots`. An
// unreadable file gives an empty list and a missing root is left out, each with a failed
// expectation.
std::vector<std::string> built(const std::string& scene_file, const std::vector<std::string>& roots) {
  WorldDef def;
  def.content_dir = testing_support::content_dir();
  World world(def);  // no systems: the scene is only built
  world.load_build_config();
  Scene& scene = world.scenes().make_empty("Built");
  const std::string file = def.content_dir + "/scenes/" + scene_file;
  auto text = read_text_file(file);
  EXPECT_TRUE(text) << file;
  if (!text) return {};
  read_scene_text(world, scene, *text, file, false);
  std::vector<std::string> lines;
  for (const std::string& root : roots) {
    const Object* o = world.find(root);
    EXPECT_NE(o, nullptr) << scene_file << ": " << root;
    // The path starts at the root's own name, not at its full path. "HouseBuilding/House" and
    // "House" can therefore give the same lines.
    if (o) describe_tree(*o, o->name(), lines);
  }
  return lines;
}

}  // namespace

// Until the gameplay scene places the house prefab itself, it holds the same objects inline:
// this keeps the two from drifting apart.
TEST(Checkpoint, TheFreeHouseIsTheGameplayHouse) {
  const auto gameplay = built("gamePlay.json", {"House", "Furniture", "Basement"});
  const auto free = built("HouseFree.json", {"HouseBuilding/House", "HouseBuilding/Furniture", "Basement"});
  // This comes first because two empty lists would compare as equal and the test would pass
  // without having compared anything.
  ASSERT_GT(gameplay.size(), 100u);
  EXPECT_EQ(free, gameplay) << "scenes/prefabs/house.json must hold the gameplay scene's House and Furniture";
}
