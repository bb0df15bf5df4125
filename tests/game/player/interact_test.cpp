// The player's hands on a small fixture house: a body with an eye, the context buttons, and
// whatever is put in front of the eye. Covers the look-at dispatch and its order, the furniture
// requests, carrying items, the main-door tasks, the goal, hiding, the family rescues, the frame
// noise with Morwick's path, and the event trigger.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/bullet/bullet_backend.h"
#include "backends/null/null_audio_output.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/nav/path_follower.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager_controller.h"
#include "game/player/cabnet_open.h"
#include "game/player/door_new.h"
#include "game/player/drawer_open.h"
#include "game/player/event_trig.h"
#include "game/player/interact_script.h"
#include "game/player/mouse_look_capture.h"
#include "game/player/pick_up.h"
#include "game/player/steel_almari.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Goes on the player object in the fixture and into the script's Playerlayer mask. The eye sits at
// 1.6 m, inside the player's own capsule, so rays start within that collider and need the mask to
// look through it.
constexpr int kPlayerBodyLayer = 3;  // "Player" in the build's layer list

// Take `before` from log_count() just ahead of the step under test, so that warnings from building
// the fixture don't count. The match is on a part of the text and on Warning level only, so a test
// can pin the object's name and the reason without pinning the whole sentence.
bool warned_after(size_t before, const std::string& part) {
  for (const auto& l : log_lines_since(before))
    if (l.level == LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
  return false;
}
// Unlike warned_after, this compares the whole text and takes lines of any level. Each comparison
// adds 0 or 1, so the sum is the number of exact repeats.
int times_logged_after(size_t before, const std::string& text) {
  int n = 0;
  for (const auto& l : log_lines_since(before)) n += l.text == text;
  return n;
}

/// The player's side of the gameplay scene, built by hand.
struct HandHouse {
  // The world holds everything the raw pointers below refer to; they own nothing. It is declared
  // first, so it is destroyed last among the members.
  TestWorld t;
  Object* player = nullptr;  // carries the controller and the body's capsule
  Object* body = nullptr;    // the `Player` field: what hiding switches off
  Object* eye = nullptr;
  interactScript* ic = nullptr;
  GameManagerController* panel = nullptr;
  // Keyed by the name of the interactScript field each object is wired to, so that tests can ask
  // for a button by that name.
  std::map<std::string, Object*> ui;
  Text* description = nullptr;
  AudioSource* lockSound = nullptr;
  AudioSource* bedSound = nullptr;
  Object* morwick = nullptr;
  PathFollower* follower = nullptr;
  AnimationController* morwickAnim = nullptr;
  std::vector<Path*> paths;  // four noise paths, then the main path

  // No frame runs in here. A test can therefore still set preferences and script fields before the
  // first update, which the tests on start values and on the selected mode depend on.
  HandHouse() {
    World& w = t.world();
    w.add_system(std::make_unique<InputSystem>(), system_order::kInput);
    w.add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
    w.add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
    w.add_system(std::make_unique<PathFollowSystem>(), system_order::kPathFollow);
    install_bullet_physics(w);

    // The control panel is never woken here: only its result panels and torch button matter.
    Object& holder = w.create_object("Inert");
    // Switched off before the component is added, so the panel component never sits on an active
    // object.
    holder.set_active(false);
    panel = &holder.add_component<GameManagerController>();
    panel->torchOn = &w.create_object("TorchOn");
    panel->LevelComplatePanel = &hidden("LevelComplatePanel");
    panel->LevelFailedPanel = &hidden("LevelFailedPanel");

    player = &w.create_object("PlayerMain");
    player->set_layer(kPlayerBodyLayer);
    auto& capsule = player->add_component<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    auto& rb = player->add_component<RigidBody>();
    // The fixture has no floor, so gravity is off and the body is frozen. The player moves only
    // when a test writes its transform.
    rb.use_gravity = false;
    rb.freeze_all();
    body = &w.create_object("Body");
    eye = &w.create_object("Eye", player);
    eye->transform().set_local_position({0, 1.6f, 0});

    ic = &player->add_component<interactScript>();
    ic->CameraRaycastt = eye;
    ic->Playerlayer = LayerMask::of(kPlayerBodyLayer);
    ic->m_GamemanagerController = panel;
    description = &w.create_object("Description").add_component<Text>();
    ic->Description = description;
    // Each row pairs a name with a pointer to the Ref<Object> field of that name. The loop makes
    // one inactive object per row and stores it both in `ui` and in the field, so a check through
    // `ui` sees exactly the object the script switches. A new button needs a row here before
    // shown() can be asked about it.
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Object> interactScript::*>>{
             {"handImage", &interactScript::handImage},
             {"GoUnderBed", &interactScript::GoUnderBed},
             {"pickup_Item_Hand", &interactScript::pickup_Item_Hand},
             {"Drop_Item_Hand", &interactScript::Drop_Item_Hand},
             {"Cabnet_Item_Hand", &interactScript::Cabnet_Item_Hand},
             {"Cabnet_Item_Hand2", &interactScript::Cabnet_Item_Hand2},
             {"Drawer_Item_Hand", &interactScript::Drawer_Item_Hand},
             {"SteelALmari_LeftHand", &interactScript::SteelALmari_LeftHand},
             {"SteelALmari_RightHand", &interactScript::SteelALmari_RightHand},
             {"OpenMainDoorButton", &interactScript::OpenMainDoorButton},
             {"lockDoorButton", &interactScript::lockDoorButton},
             {"ComeFromBed", &interactScript::ComeFromBed},
             {"hidepanal1", &interactScript::hidepanal1},
             {"hidepanel2", &interactScript::hidepanel2},
             {"savedText", &interactScript::savedText},
             {"Bomb", &interactScript::Bomb},
             {"hammer_Model", &interactScript::hammer_Model},
             {"Cutter_Model", &interactScript::Cutter_Model},
             {"Code_paper_Model", &interactScript::Code_paper_Model},
             {"key_Model", &interactScript::key_Model}}) {
      Object& o = hidden(name);
      ui[name] = &o;
      ic->*field = &o;
    }
    // These two start visible, unlike the rest, because hiding under the bed switches them off and
    // leaving switches them on again. Had they started off, the check that hiding removes them
    // would prove nothing.
    ui["hidepanal1"]->set_active(true);
    ui["hidepanel2"]->set_active(true);
    ic->goUnderbedIntentable = &ui["GoUnderBed"]->add_component<Button>();
    lockSound = &sound("LockSound");
    ic->DoorLockSound = lockSound;
    bedSound = &sound("UnderBedSound");
    ic->underbedSound = bedSound;
    ic->Player = body;

    morwick = &w.create_object("Morwick");
    morwick->transform().set_position({20, 0, 20});
    follower = &morwick->add_component<PathFollower>();
    morwickAnim = &w.create_object("Figure", morwick).add_component<AnimationController>();
    // The tests look only at the state's name: "Walk" is where she starts, and a knocked frame has
    // to bring her to "Run".
    morwickAnim->states = {{"Walk", {}, 1}, {"Run", {}, 1}};
    morwickAnim->default_state = "Walk";
    ic->MorwickMain = morwick;
    // Path i runs along x = 20 + i with waypoints at z = 20, 23 and 26, so the third one (index 2)
    // stands at x = 22. The tests tell the paths apart by pointer, through the index in `paths`.
    for (int i = 0; i < 5; ++i) {
      Object& p = w.create_object("Path");
      for (int k = 0; k < 3; ++k)
        w.create_object("Waypoint", &p).transform().set_position({20.0f + i, 0, 20.0f + 3 * k});
      paths.push_back(&p.add_component<Path>());
    }
    ic->pathContainerSound = paths[0];
    ic->pathContainerSound2 = paths[1];
    ic->pathContainerSound3 = paths[2];
    ic->pathContainerSound4 = paths[3];
    ic->pathContainerMainPath = paths[4];
    // Her normal round: main path, speed 1, looping. The noise tests rely on these values
    // differing from those of a noise run (speed 4, no loop), so that both the change and the way
    // back can be seen.
    follower->path = paths[4];
    follower->speed = 1;
    follower->loop_type = LoopType::Loop;
    follower->start_moving();
  }

  Object& hidden(const std::string& name) {
    Object& o = t.world().create_object(name);
    o.set_active(false);
    return o;
  }
  AudioSource& sound(const std::string& name) {
    auto& s = t.world().create_object(name).add_component<AudioSource>();
    s.clip = "click";
    return s;
  }
  /// A solid thing with a tag and a name, put `distance` metres ahead of the eye.
  Object& thing(const std::string& tag, const std::string& name = "Thing", float distance = 2) {
    Object& o = t.world().create_object(name);
    o.set_tag(tag);
    // The box is 0.2 m deep, so a thing placed 2 m ahead has its near face at 1.9 m. The half
    // width of 0.3 m is also the room a sliding piece has before the ray misses it.
    o.add_component<BoxCollider>().size = {0.6f, 0.6f, 0.2f};
    // The place is worked out from where the eye faces at the time of the call. Two things made
    // one after the other at the same distance land on the same spot, which is why tests move the
    // second one about 2 m aside.
    o.transform().set_position(ahead(distance));
    return o;
  }
  Vec3 ahead(float distance) const { return eye->transform().position() + eye->transform().forward() * distance; }
  /// Turns the eye to face `o` (or to face empty space with nullptr) and runs one update.
  void look(Object* o) {
    if (o) {
      eye->transform().look_at(o->transform().position());
    } else {
      eye->transform().set_rotation(quat_from_euler({-80, 0, 0}));  // the sky: nothing above
    }
    // This one update both runs the look dispatch and applies any request still waiting from a
    // button press. Looking elsewhere after a press therefore makes the request meet the new
    // target.
    t.frames(1);
  }
  // Reads the object's own switch, not that of its parents. A name that was never registered
  // throws from at() instead of passing as hidden.
  bool shown(const std::string& name) { return ui.at(name)->active_self(); }
  // Drop_Item_Hand and ComeFromBed are left out on purpose: the look ray does not clear them, so
  // tests ask for those two by name.
  std::set<std::string> context_buttons_shown() {
    std::set<std::string> out;
    for (const char* name : {"handImage", "GoUnderBed", "pickup_Item_Hand", "Cabnet_Item_Hand", "Cabnet_Item_Hand2",
                             "Drawer_Item_Hand", "SteelALmari_LeftHand", "SteelALmari_RightHand", "OpenMainDoorButton",
                             "lockDoorButton"})
      if (shown(name)) out.insert(name);
    return out;
  }
  /// Puts a carried item of `kind` in hand without the pick-up steps.
  void carry(bool interactScript::*kind) {
    ic->*kind = true;
    ic->isPickedKey = true;
  }
};

}  // namespace

// ---- the look ray and the dispatch ----------------------------------------------------------

TEST(InteractDispatch, EachTargetGivesItsRowInTableOrder) {
  using I = interactScript;
  // One row of the dispatch table: what is put before the eye, what is prepared first, and the
  // text, buttons and script flags expected after a single update. `state` accepts anything unless
  // a row gives its own check.
  struct Case {
    const char* what;
    std::string tag, name;
    std::function<void(HandHouse&)> before;
    std::string description;  // "<kept>": the row leaves the text alone
    std::set<std::string> buttons;
    std::function<bool(interactScript&)> state = [](interactScript&) { return true; };
  };
  const auto none = [](HandHouse&) {};
  // The texts are compared exactly, including leading and trailing spaces. Several targets come in
  // pairs or threes, such as the code machine without the code, with it and once used, because the
  // row chosen depends on what is carried and what is already done. The last row has both a known
  // tag and a known name, and the tag has to win.
  const std::vector<Case> cases = {
      {"a door", "Door", "Thing", none, "<kept>", {"handImage"}},
      {"the bed", "bed", "Thing", none, "<kept>", {"GoUnderBed"}},
      {"the silver key, hands empty", "SilverKey", "Thing", none, "Key For Silver Door ", {"pickup_Item_Hand"},
       [](I& ic) { return ic.SilverKey && !ic.Cutter && ic.currentPickedKey.get()->tag() == "SilverKey"; }},
      {"the yellow key, cutter in hand", "YellowKey", "Thing", [](HandHouse& h) { h.carry(&I::Cutter); },
       "Key For Yellow Door ", {}, [](I& ic) { return ic.Cutter && !ic.yellowKey && !ic.currentPickedKey; }},
      {"the blue key", "BlueKey", "Thing", none, "Key For Blue Door ", {"pickup_Item_Hand"},
       [](I& ic) { return ic.BlueKey; }},
      {"the golden key", "GoldenKey", "Thing", none, "Key For main Door ", {"pickup_Item_Hand"},
       [](I& ic) { return ic.GoldenKey; }},
      {"the code paper", "CodePaper", "Thing", none, "Code For main Door ", {"pickup_Item_Hand"},
       [](I& ic) { return ic.codePaper; }},
      {"the hammer", "Hammer", "Thing", none, "Hammer For main Door ", {"pickup_Item_Hand"},
       [](I& ic) { return ic.Hammer; }},
      {"the cutter", "Cutter", "Thing", none, "  Wire Cutter  ", {"pickup_Item_Hand"}, [](I& ic) { return ic.Cutter; }},
      {"the silver door with its key", "SilverDoor", "Thing", [](HandHouse& h) { h.carry(&I::SilverKey); }, "<kept>",
       {"handImage"}},
      {"the silver door with the blue key", "SilverDoor", "Thing", [](HandHouse& h) { h.carry(&I::BlueKey); }, "<kept>",
       {"lockDoorButton"}, [](I& ic) { return ic.SilverDoor_Lock && !ic.blueDoor_Lock; }},
      {"the yellow door, hands empty", "YellowDoor", "Thing", none, "<kept>", {"lockDoorButton"},
       [](I& ic) { return ic.YellowDoor_Lock; }},
      {"the blue door with its key", "BlueDoor", "Thing", [](HandHouse& h) { h.carry(&I::BlueKey); }, "<kept>",
       {"handImage"}},
      {"the code machine without the code", "CodeMachine", "Thing", none, "  You need A code to Open This Door  ", {}},
      {"the code machine with the code", "CodeMachine", "Thing", [](HandHouse& h) { h.carry(&I::codePaper); }, "<kept>",
       {"OpenMainDoorButton"}},
      {"the code machine once used", "CodeMachine", "Thing", [](HandHouse& h) { h.ic->isCodePapperPicked = true; }, "",
       {}},
      {"the main door, hands empty", "MainDoor", "Thing", none, "<kept>", {"lockDoorButton"},
       [](I& ic) { return ic.GOldenDoor_Lock; }},
      {"the main door with the golden key", "MainDoor", "Thing", [](HandHouse& h) { h.carry(&I::GoldenKey); }, "<kept>",
       {"OpenMainDoorButton"}},
      {"the main door once opened", "MainDoor", "Thing", [](HandHouse& h) { h.ic->isGoldenKeyPicked = true; }, "", {}},
      {"a plank without the hammer", "WoodPlank", "Thing", none, "  You need A Hammer to Open This Door  ", {}},
      {"a plank with the hammer", "WoodPlank", "Thing", [](HandHouse& h) { h.carry(&I::Hammer); },
       "Point on the 4 Nails Step By step to Open Door", {}},
      {"a plank once the boards are down", "WoodPlank", "Thing", [](HandHouse& h) { h.ic->isHammerPicked = true; }, "",
       {}},
      {"the red wire with the cutter", "RedWire", "Thing", [](HandHouse& h) { h.carry(&I::Cutter); }, "<kept>",
       {"OpenMainDoorButton"}, [](I& ic) { return ic.isThisRedWire && !ic.isThisGreenWire; }},
      {"the green wire with the cutter", "GreenWire", "Thing", [](HandHouse& h) { h.carry(&I::Cutter); }, "<kept>",
       {"OpenMainDoorButton"}, [](I& ic) { return ic.isThisGreenWire && !ic.isThisRedWire; }},
      {"the red wire without the cutter", "RedWire", "Thing", [](HandHouse& h) { h.carry(&I::SilverKey); },
       "  You need A Cutter to Open This Door  ", {}, [](I& ic) { return !ic.isThisRedWire; }},
      {"nail 3 with the hammer", "Untagged", "Nail3", [](HandHouse& h) { h.carry(&I::Hammer); }, "<kept>",
       {"OpenMainDoorButton"}, [](I& ic) { return ic.nail_3 && !ic.nail_1 && !ic.nail_2 && !ic.nail_4; }},
      {"nail 1, hands empty", "Untagged", "Nail1", none, "<kept>", {}, [](I& ic) { return ic.nail_1; }},
      {"a cabinet", "Cabnet", "Thing", none, "", {"Cabnet_Item_Hand"}},
      {"a cabinet of the second kind", "Cabnet2", "Thing", none, "", {"Cabnet_Item_Hand2"}},
      {"a drawer", "Drawer", "Thing", none, "", {"Drawer_Item_Hand"}},
      {"the almirah's left door", "Untagged", "SteelAlamriLeft", none, "", {"SteelALmari_LeftHand"}},
      {"the almirah's right door", "Untagged", "SteelAlamriRight", none, "", {"SteelALmari_RightHand"}},
      {"a wall", "Untagged", "Wall", none, "", {}},
      {"a tag wins over a name", "Door", "Nail1", none, "<kept>", {"handImage"},
       [](I& ic) { return !ic.nail_1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new house for each row, since kinds, lock notes and nail flags stay set on the script and
    // would leak into the next row.
    HandHouse h;
    Object& target = h.thing(c.tag, c.name);
    // Runs after the target exists but before the look, so the carried kind or finished task is
    // already in place when the dispatch reads it.
    c.before(h);
    // A marker that separates leaving the text alone from clearing it. The door row must still
    // read "before", while the wall row must read as empty.
    h.description->text = "before";
    h.look(&target);
    EXPECT_EQ(h.description->text, c.description == "<kept>" ? "before" : c.description);
    EXPECT_EQ(h.context_buttons_shown(), c.buttons);
    EXPECT_TRUE(c.state(*h.ic));
  }
}

TEST(InteractDispatch, ButtonsStayFromTargetToTargetUntilNothingOrAnUnknownThing) {
  HandHouse h;
  Object& door = h.thing("Door");
  Object& bed = h.thing("bed", "Bed", 3);
  // The bed ends up 2 m beside the door, about 2.8 m from the eye. The wall goes the same distance
  // to the other side, so turning the eye changes the target without one thing covering another.
  bed.transform().set_position(door.transform().position() + Vec3(2, 0, 0));
  Object& wall = h.thing("Untagged", "Wall");
  wall.transform().set_position(door.transform().position() + Vec3(-2, 0, 0));
  // Switched on by hand because looking around does not raise these two. They have to survive both
  // the unknown wall and the empty sky below.
  h.ui["Drop_Item_Hand"]->set_active(true);
  h.ui["ComeFromBed"]->set_active(true);

  h.look(&door);
  h.look(&bed);
  // The door's button is still there: a known target adds its own button and leaves the others.
  // Only the wall, which has no row, and a ray that hits nothing clear the set.
  EXPECT_EQ(h.context_buttons_shown(), (std::set<std::string>{"handImage", "GoUnderBed"}));
  h.look(&wall);
  EXPECT_TRUE(h.context_buttons_shown().empty());
  h.look(&door);
  h.look(nullptr);
  EXPECT_TRUE(h.context_buttons_shown().empty());
  EXPECT_EQ(h.description->text, "");
  EXPECT_TRUE(h.shown("Drop_Item_Hand")) << "the drop button is never cleared by the look ray";
  EXPECT_TRUE(h.shown("ComeFromBed"));
}

TEST(InteractDispatch, UseButtonGoesAtTheWiresWithoutTheCutter) {
  HandHouse h;
  Object& machine = h.thing("CodeMachine");
  Object& wire = h.thing("GreenWire", "Wire");
  wire.transform().set_position(machine.transform().position() + Vec3(2, 0, 0));
  // The code paper makes the machine offer the use button, but it is no cutter. Going on to the
  // wire must take that button away, although the wire is a known target and the earlier door
  // button survived a similar turn.
  h.carry(&interactScript::codePaper);
  h.look(&machine);
  ASSERT_TRUE(h.shown("OpenMainDoorButton"));
  h.look(&wire);
  EXPECT_FALSE(h.shown("OpenMainDoorButton"));
  EXPECT_EQ(h.description->text, "  You need A Cutter to Open This Door  ");
}

TEST(InteractDispatch, RayIgnoresThePlayersLayerAndEndsAtItsLength) {
  HandHouse h;
  Object& door = h.thing("Door", "Door", 2);
  // Stands at 1 m, between the eye and the door at 2 m. With the layer mask not applied, the ray
  // would stop here and the door's button would not show.
  Object& blocker = h.thing("Untagged", "Arm", 1);
  blocker.set_layer(kPlayerBodyLayer);
  h.look(&door);
  EXPECT_TRUE(h.shown("handImage")) << "the player's own collider is looked through";
  EXPECT_EQ(h.ic->hit.object(), &door);

  HandHouse far;
  // The near face of the box is at 7.4 m, which is still beyond the ray's length, so the hit has
  // to be empty and not merely without a button.
  Object& distant = far.thing("Door", "Door", 7.5f);
  far.look(&distant);
  EXPECT_FALSE(far.shown("handImage"));
  EXPECT_EQ(far.ic->hit.object(), nullptr);
}

TEST(InteractDispatch, TorchButtonOnlyWithEmptyHands) {
  HandHouse h;
  h.t.frames(1);
  EXPECT_TRUE(h.panel->torchOn->active_self());
  // Only the flag is set, with no item behind it. The torch button is worked out again on each
  // update from isPickedKey, so it has to come back as soon as the flag drops.
  h.ic->isPickedKey = true;
  h.t.frames(1);
  EXPECT_FALSE(h.panel->torchOn->active_self());
  h.ic->isPickedKey = false;
  h.t.frames(1);
  EXPECT_TRUE(h.panel->torchOn->active_self());
}

// ---- furniture requests ---------------------------------------------------------------------

namespace {

// Adds a furniture piece, gives it its sound and returns it as the common base, so that each
// instantiation fits the `add` field of the table below. Sound defaults to the member doorSound; a
// type that names its sound differently, as DrawerOpen does, has to pass its own member pointer.
template <class Piece, auto Sound = &Piece::doorSound>
OpenablePiece& piece_with_sound(Object& o, AudioSource& s) {
  auto& p = o.add_component<Piece>();
  p.*Sound = &s;
  return p;
}

}  // namespace

TEST(InteractRequests, EachButtonTogglesItsPieceUnderTheRayAndHidesItself) {
  // `add` builds the piece on the target and `press` is the script method its button calls. The
  // tag or name decides which button the dispatch shows for it.
  struct Case {
    std::string tag, name, button;
    std::function<OpenablePiece&(Object&, AudioSource&)> add;
    void (interactScript::*press)();
  };
  const std::vector<Case> cases = {
      {"Door", "Door", "handImage", piece_with_sound<DoorNew>,
       &interactScript::DoorOpenFuction},
      {"Cabnet", "Cab", "Cabnet_Item_Hand", piece_with_sound<CabnetOpen>,
       &interactScript::cabnet_open},
      {"Cabnet2", "Cab2", "Cabnet_Item_Hand2",
       piece_with_sound<cabnetOpen2>, &interactScript::cabnet_open2},
      {"Untagged", "SteelAlamriLeft", "SteelALmari_LeftHand",
       piece_with_sound<SteelAlmari>, &interactScript::steelAlmari_leftOpen},
      {"Untagged", "SteelAlamriRight", "SteelALmari_RightHand",
       piece_with_sound<steelAlmariRight>,
       &interactScript::steelAlmari_RightOpen},
      {"Drawer", "Drawer", "Drawer_Item_Hand", [](Object& o, AudioSource& s) -> OpenablePiece& {
         // The cast back down is valid because the helper has just created a DrawerOpen. The exact
         // type is needed for the slide positions set below.
         auto& d = static_cast<DrawerOpen&>(piece_with_sound<DrawerOpen, &DrawerOpen::DrawerSound>(o, s));
         const Vec3 at = o.transform().local_position();
         // The object has no parent, so its local position is also its place in the world. Closed
         // is where it stands now and open is 0.2 m along x. The box reaches 0.3 m to each side,
         // so the unmoved ray still hits it when open, and the second press finds the same drawer.
         d.DrawerCloseAngel = at.x;
         d.DrawerOpenAngel = at.x + 0.2f;  // slides a little, still under the ray
         d.y_Value = at.y;
         d.z_Value = at.z;
         return d;
       },
       &interactScript::Drawer_Open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HandHouse h;
    Object& o = h.thing(c.tag, c.name);
    OpenablePiece& piece = c.add(o, h.sound("Creak"));
    // The eye is not turned again after this, so each later frame hits the same piece. A press
    // only leaves a request; the next update toggles the piece and hides the button, and the
    // update after that shows the button again through the dispatch.
    h.look(&o);
    ASSERT_TRUE(h.shown(c.button));
    (h.ic->*c.press)();
    EXPECT_FALSE(piece.open) << "nothing happens before the next update";
    h.t.frames(1);
    EXPECT_TRUE(piece.open);
    EXPECT_FALSE(h.shown(c.button)) << "hidden by the request (the dispatch shows it again next frame)";
    h.t.frames(1);
    EXPECT_TRUE(h.shown(c.button));
    EXPECT_TRUE(piece.open) << "applied once";
    (h.ic->*c.press)();
    h.t.frames(1);
    EXPECT_FALSE(piece.open) << "a second press toggles it back";
  }
}

TEST(InteractRequests, RequestMeetingTheWrongObjectDoesNothingAndWarns) {
  HandHouse h;
  Object& door = h.thing("Door", "Door");
  auto& hinge = door.add_component<DoorNew>();
  Object& cab = h.thing("Cabnet", "Cupboard");
  cab.transform().set_position(door.transform().position() + Vec3(2, 0, 0));
  h.look(&door);
  h.ic->DoorOpenFuction();
  // Counted after the press and before the look, because the warning comes from the update inside
  // look(), when the door request meets the cupboard.
  const size_t before = log_count();
  h.look(&cab);
  EXPECT_FALSE(hinge.open);
  EXPECT_FALSE(h.ic->DoorUnlock) << "the request is used up";
  EXPECT_TRUE(warned_after(before, "'Cupboard' (no DoorNew)"));
  // The second half covers the other way to fail: the request arrives with no object under the ray
  // at all, so the warning has no name to give.
  h.ic->cabnet_open();
  const size_t again = log_count();
  h.look(nullptr);
  EXPECT_TRUE(warned_after(again, "found nothing under the look ray"));
}

// ---- carrying items ---------------------------------------------------------------------------

namespace {

/// A carriable item on the fixture, with the four anchors in front of the eye.
struct CarryHouse : HandHouse {
  // The anchors hang from the eye, and the eye from the player, so whatever is attached to one
  // turns and moves with the player.
  std::map<std::string, Object*> anchors;
  CarryHouse() {
    // The four offsets all differ, so an item put on the wrong anchor shows up as a wrong
    // position.
    for (auto [name, offset] : std::initializer_list<std::pair<const char*, Vec3>>{{"Destination", {0.2f, -0.2f, 0.5f}},
                                                                                   {"CodePosition", {0.1f, -0.3f, 0.4f}},
                                                                                   {"HammerPosition", {0.3f, -0.3f, 0.6f}},
                                                                                   {"CutterPosition", {0.25f, -0.25f, 0.5f}}}) {
      Object& a = t.world().create_object(name, eye);
      a.transform().set_local_position(offset);
      anchors[name] = &a;
    }
  }
  // The object is named after its tag, for example "SilverKeyItem". It gets all four anchors, and
  // the pick-up chooses one by the carried kind. The mass of 1 kg matters for the drop test, which
  // works out a speed from the push.
  PickUp& item(const std::string& tag, float distance = 2) {
    Object& o = thing(tag, tag + "Item", distance);
    auto& rb = o.add_component<RigidBody>();
    rb.mass = 1;
    rb.use_gravity = false;  // resting where it lies: the fixture has no floor
    auto& p = o.add_component<PickUp>();
    p.Destination = anchors["Destination"];
    p.CodePosition = anchors["CodePosition"];
    p.HammerPosition = anchors["HammerPosition"];
    p.CutterPosition = anchors["CutterPosition"];
    p.pickUpSound = &sound("PickSound");
    p.dropSound = &sound("DropSound");
    return p;
  }
};

}  // namespace

TEST(Carrying, PickUpHidesTheItemOnItsAnchorAndShowsItsModel) {
  struct Case {
    std::string tag, model, anchor;
  };
  // The hammer, the code paper and the cutter each have their own model and anchor, while the keys
  // share key_Model and Destination. Two different keys are listed to show that sharing.
  for (const Case& c : std::vector<Case>{{"Hammer", "hammer_Model", "HammerPosition"},
                                         {"CodePaper", "Code_paper_Model", "CodePosition"},
                                         {"Cutter", "Cutter_Model", "CutterPosition"},
                                         {"BlueKey", "key_Model", "Destination"},
                                         {"GoldenKey", "key_Model", "Destination"}}) {
    SCOPED_TRACE(c.tag);
    CarryHouse h;
    PickUp& p = h.item(c.tag);
    Object& o = p.object();
    // Turned by 40 degrees so that the rotation check at the end has something to detect: an item
    // that simply kept its own rotation would fail it.
    o.transform().set_euler_angles({0, 40, 0});
    h.look(&o);
    // No frame runs after this turn, so the item found by the last look is still the current one.
    // The extra 30 degrees mean that having no rotation in the world and having none relative to
    // the anchor are no longer the same, and the check below asks for the first.
    h.eye->transform().set_rotation(h.eye->transform().rotation() * quat_from_euler({0, 30, 0}));
    h.ic->pickUp_Item_Function();

    EXPECT_TRUE(p.pickUpSound->is_playing());
    EXPECT_TRUE(h.shown(c.model));
    EXPECT_FALSE(o.active_self());
    auto* rb = o.get_component<RigidBody>();
    EXPECT_TRUE(rb->is_kinematic);
    EXPECT_FALSE(rb->use_gravity);
    EXPECT_FALSE(o.get_component<BoxCollider>()->enabled());
    EXPECT_TRUE(h.ic->isPickedKey);
    Object* anchor = h.anchors[c.anchor];
    ASSERT_EQ(o.transform().parent(), &anchor->transform());
    // The item's offset inside the anchor equals the anchor's offset inside the eye, so the offset
    // counts twice. For Destination, (0.2, -0.2, 0.5) from the eye becomes (0.4, -0.4, 1.0) as
    // long as the anchor is not turned against the eye.
    EXPECT_NEAR(glm::distance(o.transform().local_position(), anchor->transform().local_position()), 0, 1e-5f);
    EXPECT_NEAR(angle_between(o.transform().rotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
    EXPECT_TRUE(h.shown("Drop_Item_Hand"));
    EXPECT_FALSE(h.shown("pickup_Item_Hand"));
  }
}

TEST(Carrying, DropPutsTheItemBackWhereItWasCarriedAndPushesItForward) {
  CarryHouse h;
  PickUp& key = h.item("SilverKey");
  Object& o = key.object();
  h.look(&o);
  h.ic->pickUp_Item_Function();
  // Turn while carrying: the item turns with the anchor.
  h.player->transform().set_rotation(quat_from_euler({0, 90, 0}));
  const Object& anchor = *h.anchors["Destination"];
  // The position and direction are taken before the drop, because dropping detaches the item from
  // its parent. Putting the anchor's own offset through the anchor again gives the doubled offset
  // that pick-up produced.
  const Vec3 carried = anchor.transform().transform_point(anchor.transform().local_position());
  const Vec3 forward = o.transform().forward();
  EXPECT_GT(glm::dot(forward, Vec3(1, 0, 0)), 0.99f) << "identity at pick-up, then turned with the anchor";

  // Takes effect within the call, unlike the furniture requests, so the checks below need no
  // update in between. Only the push has to wait for a physics step.
  h.ic->Drop_Item_Funtion();
  EXPECT_TRUE(o.active_self());
  EXPECT_EQ(o.transform().parent(), nullptr);
  EXPECT_NEAR(glm::distance(o.transform().position(), carried), 0, 1e-4f)
      << "at the anchor's own offset applied again, not at the anchor";
  auto* rb = o.get_component<RigidBody>();
  EXPECT_FALSE(rb->is_kinematic);
  EXPECT_TRUE(rb->use_gravity);
  EXPECT_TRUE(o.get_component<BoxCollider>()->enabled());
  EXPECT_TRUE(key.dropSound->is_playing());
  EXPECT_FALSE(h.ic->isPickedKey);
  EXPECT_FALSE(h.ic->SilverKey);
  EXPECT_FALSE(h.shown("key_Model"));
  EXPECT_FALSE(h.shown("Drop_Item_Hand"));

  h.t.frames(1, 0.02f);
  // Gravity is on again and already pulls the key along y. The forward direction is level, so the
  // dot product picks out the push alone.
  const Vec3 v = rb->velocity();
  // 250 N on 1 kg for one 0.02 s step.
  EXPECT_NEAR(glm::dot(v, forward), 5.0f, 0.3f);
}

TEST(Carrying, DroppingTheGoldenKeyLocksTheMainDoorAgain) {
  CarryHouse h;
  PickUp& key = h.item("GoldenKey");
  Object& door = h.thing("MainDoor", "MainDoor", 3);
  // The door stands 3 m to the side of the key, about 3.6 m from the eye, which is still within
  // reach of the ray.
  door.transform().set_position(key.object().transform().position() + Vec3(3, 0, 0));
  h.look(&key.object());
  h.ic->pickUp_Item_Function();
  h.look(&door);
  EXPECT_EQ(h.context_buttons_shown(), (std::set<std::string>{"OpenMainDoorButton"}));
  // Dropping clears the GoldenKey kind along with isPickedKey. The next look at the door must
  // therefore take away the use button shown a moment ago and offer the lock button instead.
  h.ic->Drop_Item_Funtion();
  h.look(&door);
  EXPECT_EQ(h.context_buttons_shown(), (std::set<std::string>{"lockDoorButton"}));
}

TEST(Carrying, KindOfTheItemLastLookedAtWithEmptyHandsIsCarried) {
  CarryHouse h;
  PickUp& cutter = h.item("Cutter");
  PickUp& key = h.item("SilverKey", 3);
  key.object().transform().set_position(cutter.object().transform().position() + Vec3(2, 0, 0));
  Object& wire = h.thing("RedWire", "Wire");
  wire.transform().set_position(cutter.object().transform().position() + Vec3(-2, 0, 0));
  // Looking at the cutter and then at the key with empty hands sets one kind and then replaces it
  // with the other. The pick-up goes by the last one, and from then on the kind stays fixed until
  // the drop.
  h.look(&cutter.object());
  h.look(&key.object());
  h.ic->pickUp_Item_Function();
  EXPECT_TRUE(h.shown("key_Model"));
  EXPECT_FALSE(h.shown("Cutter_Model"));
  h.look(&cutter.object());
  EXPECT_TRUE(h.ic->SilverKey) << "looking at another item while carrying keeps the kind";
  EXPECT_EQ(h.ic->currentPickedKey.get(), &key.object());
  h.look(&wire);
  EXPECT_EQ(h.description->text, "  You need A Cutter to Open This Door  ");
}

TEST(Carrying, WithoutAKindPickUpOnlySoundsAndDropDoesNothing) {
  CarryHouse h;
  PickUp& p = h.item("Untagged");
  // Called straight on the item without a look, so no kind is set. The sound comes before the kind
  // is considered; the rest of the pick-up does not happen.
  p.OnItem_Pikup();
  EXPECT_TRUE(p.pickUpSound->is_playing());
  EXPECT_TRUE(p.object().active_self());
  EXPECT_FALSE(h.ic->isPickedKey);
  // Raised by hand so that a drop that went ahead would be noticed by this button disappearing.
  h.ui["Drop_Item_Hand"]->set_active(true);
  p.OnItem_Drop();
  EXPECT_FALSE(p.dropSound->is_playing());
  EXPECT_TRUE(h.shown("Drop_Item_Hand"));
}

TEST(Carrying, PickUpWithNothingCarriableUnderTheRayWarns) {
  CarryHouse h;
  Object& wall = h.thing("SilverKey", "PaintedKey");  // looks like a key, has no PickUp
  h.look(&wall);
  const size_t before = log_count();
  h.ic->pickUp_Item_Function();
  EXPECT_TRUE(warned_after(before, "'PaintedKey' (no PickUp)"));
  // A failed pick-up leaves the buttons as they were, so the player is not left with a drop button
  // and nothing in hand.
  EXPECT_TRUE(h.shown("pickup_Item_Hand"));
  EXPECT_FALSE(h.shown("Drop_Item_Hand"));
  const size_t again = log_count();
  h.ic->Drop_Item_Funtion();
  EXPECT_TRUE(warned_after(again, "nothing dropped"));
}

// ---- the main-door tasks ----------------------------------------------------------------------

TEST(MainDoorTasks, UseOperationDecidesByTheCarriedKind) {
  HandHouse h;
  h.ic->CodeBOokMachine = &h.t.world().create_object("CodeMachine");
  h.ic->RedWire = &h.t.world().create_object("RedWire");

  // The whole test calls the method directly and runs no frame, so the dispatch cannot change the
  // flags set by hand between the steps.
  h.ic->main_Door_Function();
  EXPECT_FALSE(h.ic->isGoldenKeyPicked || h.ic->isCodePapperPicked || h.ic->isCutterPicked) << "empty hands";
  // The kind alone is not enough. Looking at a key already sets its kind, so without the
  // isPickedKey condition a player could open the door just by having looked at the golden key.
  h.ic->GoldenKey = true;
  h.ic->main_Door_Function();
  EXPECT_FALSE(h.ic->isGoldenKeyPicked) << "a kind without an item carried does nothing";

  h.carry(&interactScript::GoldenKey);
  h.ic->main_Door_Function();
  EXPECT_TRUE(h.ic->isGoldenKeyPicked);
  EXPECT_TRUE(h.ic->isPickedKey) << "nothing is used up";

  // carry() adds a kind without removing the last one, so the old flag is cleared first. That
  // leaves one kind set when the method chooses its task.
  h.ic->GoldenKey = false;
  h.carry(&interactScript::codePaper);
  h.ic->main_Door_Function();
  EXPECT_TRUE(h.ic->isCodePapperPicked);
  EXPECT_FALSE(h.ic->CodeBOokMachine->active_self());

  h.ic->codePaper = false;
  h.carry(&interactScript::Cutter);
  // Stands in for looking at the wire. The cutter alone does not tell which wire is meant; the red
  // one finishes the task and must leave the bomb hidden.
  h.ic->isThisRedWire = true;
  h.ic->main_Door_Function();
  EXPECT_TRUE(h.ic->isCutterPicked);
  EXPECT_FALSE(h.ic->RedWire->active_self());
  EXPECT_FALSE(h.shown("Bomb"));
}

TEST(MainDoorTasks, NailsDropTheirPlankAndBothPlanksDoTheHammerTask) {
  HandHouse h;
  std::vector<RigidBody*> nails, planks;
  // The order of this list matters: the first four objects go to `nails` and the last two to
  // `planks`, so nails[2] is Nail3 and planks[1] is woodPlank_2.
  for (auto field : {&interactScript::Nail1, &interactScript::Nail2, &interactScript::Nail3, &interactScript::Nail4,
                     &interactScript::woodPlank_1, &interactScript::woodPlank_2}) {
    Object& o = h.t.world().create_object("Board");
    auto& rb = o.add_component<RigidBody>();
    // Kinematic and without gravity is how a board or nail is held up. The `falls` check below
    // asks for both to be reversed, since a body with only one of them changed would still not
    // drop.
    rb.is_kinematic = true;
    rb.use_gravity = false;
    h.ic->*field = &o;
    (nails.size() < 4 ? nails : planks).push_back(&rb);
  }
  auto falls = [](RigidBody* rb) { return rb->use_gravity && !rb->is_kinematic; };
  h.carry(&interactScript::Hammer);
  h.ic->main_Door_Function();
  EXPECT_FALSE(falls(nails[0])) << "no nail selected";

  h.ic->nail_1 = true;
  h.ic->main_Door_Function();
  EXPECT_TRUE(falls(nails[0]));
  EXPECT_TRUE(h.ic->nail_a);
  EXPECT_FALSE(falls(planks[0]));
  // The nail flags say which nail is being looked at, so only one is set for each call. Knocking
  // one out is remembered separately, as nail_a shows for the first, and the plank comes down once
  // both of its nails are out: 1 and 2 for the first, 3 and 4 for the second.
  h.ic->nail_1 = false;
  h.ic->nail_2 = true;
  h.ic->main_Door_Function();
  EXPECT_TRUE(falls(planks[0]));
  EXPECT_FALSE(falls(planks[1]));
  EXPECT_FALSE(h.ic->isHammerPicked);
  h.ic->nail_2 = false;
  // The second pair is knocked out in reverse, 4 before 3, to show that the order within a pair
  // makes no difference.
  h.ic->nail_4 = true;
  h.ic->main_Door_Function();
  h.ic->nail_4 = false;
  h.ic->nail_3 = true;
  h.ic->main_Door_Function();
  EXPECT_TRUE(falls(nails[2]) && falls(nails[3]));
  EXPECT_TRUE(falls(planks[1]));
  EXPECT_TRUE(h.ic->isHammerPicked) << "both boards down: the hammer task is done";
}

TEST(MainDoorTasks, GreenWireFailsTheLevelThreeAndAHalfSecondsAfterEachPress) {
  HandHouse h;
  h.ic->RedWire = &h.t.world().create_object("RedWire");
  h.carry(&interactScript::Cutter);
  h.t.frames(1);
  h.ic->isThisGreenWire = true;
  h.ic->main_Door_Function();
  EXPECT_TRUE(h.shown("Bomb"));
  // Counted from the first press, the second comes at 1.0 s. At 3.4 s nothing has failed yet, and
  // at 3.55 s the first failure has arrived, due at 3.5 s. The second is due at 4.5 s and so is
  // still waiting at the end.
  h.t.run_for(1.0);
  h.ic->main_Door_Function();  // a second press schedules its own failure
  h.ic->isThisGreenWire = false;
  h.ic->isThisRedWire = true;
  h.ic->main_Door_Function();  // cutting the red wire now does not undo the bomb
  EXPECT_TRUE(h.ic->isCutterPicked);
  h.t.run_for(2.4);
  EXPECT_FALSE(h.panel->LevelFailedPanel->active_self());
  h.t.run_for(0.15);
  EXPECT_TRUE(h.panel->LevelFailedPanel->active_self());
  EXPECT_TRUE(h.ic->is_invoking("LevelFailedForBomb")) << "the second press's failure is still to come";
}

TEST(MainDoorTasks, LockMessageFollowsTheNoteInOrderSilverBlueYellowGolden) {
  struct Case {
    // The lock flags to set before asking. Where there are two, the one that should lose comes
    // first, so the result shows the script's own order of preference and not the order in which
    // the flags were set.
    std::vector<bool interactScript::*> notes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{&interactScript::GOldenDoor_Lock, &interactScript::SilverDoor_Lock}, "  You need A Silver Key to Open This Door  "},
      {{&interactScript::YellowDoor_Lock, &interactScript::blueDoor_Lock}, "  You need A Blue Key to Open This Door  "},
      {{&interactScript::YellowDoor_Lock}, "  You need A Yellow Key to Open This Door  "},
      {{&interactScript::GOldenDoor_Lock}, "  You need A Golden Key to Open This Door  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HandHouse h;
    for (auto n : c.notes) h.ic->*n = true;
    h.ic->DetailsForDoor();
    EXPECT_EQ(h.description->text, c.text);
    EXPECT_TRUE(h.lockSound->is_playing());
  }
  // With no lock noted there must be neither a message nor a sound, and the text already on screen
  // stays.
  HandHouse quiet;
  quiet.description->text = "kept";
  quiet.ic->DetailsForDoor();
  EXPECT_EQ(quiet.description->text, "kept");
  EXPECT_FALSE(quiet.lockSound->is_playing());
}

TEST(MainDoorTasks, GoalIsReportedOnceOnTheFrameTheThirdRescueArrives) {
  HandHouse h;
  h.ic->family3 = &h.t.world().create_object("Sister");
  // All four door tasks are done and two relatives are counted, so the third rescue is the only
  // thing still missing. Three frames without a result show that the goal does not fire early.
  h.ic->isGoldenKeyPicked = h.ic->isCodePapperPicked = h.ic->isCutterPicked = h.ic->isHammerPicked = true;
  h.t.prefs().set_int("family", 2);
  const size_t before = log_count();
  h.t.frames(3);
  EXPECT_FALSE(h.panel->LevelComplatePanel->active_self());

  // The third family member's trigger, where the player stands.
  Object& trigger = h.t.world().create_object("Rescue");
  trigger.set_tag("FAMILY3");
  auto& box = trigger.add_component<BoxCollider>();
  box.is_trigger = true;
  // The box is centred on the player's origin and reaches 1 m up, so it overlaps the capsule
  // without the player moving. The single frame that follows has to do the contact, the count and
  // the goal check together.
  box.size = {2, 2, 2};
  h.t.frames(1);
  EXPECT_EQ(h.t.prefs().get_int("family", 0), 3);
  EXPECT_TRUE(h.panel->LevelComplatePanel->active_self()) << "on the frame of the rescue";
  // Switched off by hand so that a repeated report would bring the panel back within the next five
  // frames. The log count confirms the same from a second side.
  h.panel->LevelComplatePanel->set_active(false);
  h.t.frames(5);
  EXPECT_FALSE(h.panel->LevelComplatePanel->active_self());
  EXPECT_EQ(times_logged_after(before, "levelComplete"), 1);
}

TEST(MainDoorTasks, HammerTaskStartsAtItsSceneValue) {
  HandHouse h;
  // Set before the first frame, so that a script which reset the flag on starting would fail here:
  // the other tasks and the family count are already complete.
  h.ic->isHammerPicked = true;  // as a level may set it
  h.ic->isGoldenKeyPicked = h.ic->isCodePapperPicked = h.ic->isCutterPicked = true;
  h.t.prefs().set_int("family", 3);
  h.t.frames(1);
  EXPECT_TRUE(h.panel->LevelComplatePanel->active_self());
}

// ---- hiding -------------------------------------------------------------------------------------

namespace {

struct BedHouse : HandHouse {
  Object* bed = nullptr;
  Object* view = nullptr;
  BedHouse() {
    bed = &thing("bed", "Bed");
    // The view is a child of the bed and starts off. Hiding switches it on, and leaving has to
    // switch off the same one again.
    view = &t.world().create_object("HidingView", bed);
    view->set_active(false);
  }
};

}  // namespace

TEST(Hiding, HideAndLeaveTakeEffectOneUpdateAfterTheirPress) {
  BedHouse h;
  h.look(h.bed);
  ASSERT_TRUE(h.shown("GoUnderBed"));
  // The press itself only locks the button and starts the sound. The flag, the view and the body
  // follow in the next update, which needs the ray to be on the bed. Leaving is split differently:
  // the flag, buttons and sound change at the press, and only the body and the view wait.
  h.ic->underbedFunction();
  EXPECT_FALSE(h.shown("GoUnderBed"));
  EXPECT_FALSE(h.ic->goUnderbedIntentable->interactable);
  EXPECT_TRUE(h.bedSound->is_playing());
  EXPECT_FALSE(h.ic->PlayerisUnderbed) << "not before the next update";
  EXPECT_TRUE(h.body->active_self());

  h.t.frames(1);
  EXPECT_TRUE(h.ic->PlayerisUnderbed);
  EXPECT_TRUE(h.view->active_self());
  EXPECT_FALSE(h.body->active_self());
  EXPECT_TRUE(h.shown("ComeFromBed"));
  EXPECT_FALSE(h.shown("GoUnderBed"));
  EXPECT_FALSE(h.shown("hidepanal1") || h.shown("hidepanel2"));
  h.t.frames(1);
  EXPECT_TRUE(h.shown("GoUnderBed")) << "still on the bed: shown again, but not pressable";
  EXPECT_FALSE(h.ic->goUnderbedIntentable->interactable);

  h.ic->ComeFrombedFunction();
  EXPECT_FALSE(h.ic->PlayerisUnderbed) << "false at the press";
  EXPECT_FALSE(h.body->active_self()) << "the body comes back one update later";
  EXPECT_TRUE(h.ic->goUnderbedIntentable->interactable);
  EXPECT_FALSE(h.shown("ComeFromBed"));
  EXPECT_TRUE(h.shown("hidepanal1") && h.shown("hidepanel2"));
  EXPECT_FALSE(h.bedSound->is_playing());
  h.t.frames(1);
  EXPECT_TRUE(h.body->active_self());
  EXPECT_FALSE(h.view->active_self());
}

TEST(Hiding, LeaveButtonStaysWhileTheRayHitsNothing) {
  BedHouse h;
  h.look(h.bed);
  h.ic->underbedFunction();
  // The hide has to be applied while the ray is still on the bed. Without this frame the look at
  // the sky would cancel the request, as in the test after this one.
  h.t.frames(1);
  h.look(nullptr);
  EXPECT_TRUE(h.shown("ComeFromBed"));
  EXPECT_TRUE(h.ic->PlayerisUnderbed);
  // Leaving while the ray is off the bed still switches off the view that was shown.
  const size_t before = log_count();
  h.ic->ComeFrombedFunction();
  h.t.frames(1);
  EXPECT_FALSE(h.view->active_self());
  EXPECT_TRUE(h.body->active_self());
  EXPECT_TRUE(warned_after(before, "leaving found no bed"));
}

TEST(Hiding, HideRequestOffTheBedIsCancelledWithAWarning) {
  BedHouse h;
  h.look(h.bed);
  h.ic->underbedFunction();
  // The request is already pending here. Looking away runs the update that finds no bed, so the
  // warning falls after this count.
  const size_t before = log_count();
  h.look(nullptr);
  EXPECT_TRUE(warned_after(before, "hiding found no bed"));
  EXPECT_FALSE(h.ic->PlayerisUnderbed);
  EXPECT_TRUE(h.body->active_self());
  EXPECT_FALSE(h.view->active_self());
  // The press had switched this off. A cancelled hide has to undo that, or the player could not
  // try again.
  EXPECT_TRUE(h.ic->goUnderbedIntentable->interactable) << "the hide button works again";
}

// ---- family and frames --------------------------------------------------------------------------

TEST(Family, EachTriggerCountsOnceAndHidesItsMember) {
  HandHouse h;
  h.t.prefs().set_int("family", 0);
  h.ic->family1 = &h.t.world().create_object("Mother");
  h.ic->family2 = &h.t.world().create_object("Father");
  Object& trigger = h.t.world().create_object("Rescue");
  trigger.set_tag("FAMILY2");
  auto& box = trigger.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {2, 2, 2};
  // A Ref tests false once its object is destroyed, so it can be checked after the trigger has
  // gone, when the plain reference no longer may be used.
  Ref<Object> gone = &trigger;
  // The first frame is enough for the rescue. The others would let a trigger that stayed in place
  // count again and push the total past 1.
  h.t.frames(3);
  EXPECT_EQ(h.t.prefs().get_int("family", 0), 1);
  EXPECT_FALSE(h.ic->family2->active_self());
  EXPECT_TRUE(h.ic->family1->active_self());
  EXPECT_TRUE(h.shown("savedText"));
  EXPECT_FALSE(gone) << "the trigger is gone, so it cannot count twice";
}

TEST(Family, ProModeHidesTheRescueTextFortySecondsAfterTheStart) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    HandHouse h;
    // Set before the first frame, as the forty seconds run from the start of play.
    h.t.prefs().set_int("selectmode", mode);
    h.t.frames(1);
    // Switched on by hand in place of a rescue. The checks fall just before and just after forty
    // seconds, and only mode 2 may take the text away; mode 1 keeps it.
    h.ui["savedText"]->set_active(true);
    h.t.run_for(39.9);
    EXPECT_TRUE(h.shown("savedText"));
    h.t.run_for(0.2);
    EXPECT_EQ(h.shown("savedText"), mode == 1);
  }
}

namespace {

/// Frames on the wall next to the player, each with its rigid body and fall sound.
struct FrameHouse : HandHouse {
  Object& frame(const std::string& tag, Vec3 position) {
    Object& f = t.world().create_object(tag + "Picture");
    f.set_tag(tag);
    f.transform().set_position(position);
    // Hung at a slight angle so that putting a frame back has a rotation to restore. A frame hung
    // straight would pass even if the rotation were simply reset.
    f.transform().set_euler_angles({0, 15, 0});
    f.add_component<BoxCollider>().size = {0.5f, 0.4f, 0.05f};
    auto& rb = f.add_component<RigidBody>();
    // Held on the wall until it is knocked: the knock has to free the body as well as turn gravity
    // on, and the return has to undo both.
    rb.is_kinematic = true;
    rb.use_gravity = false;
    f.add_component<AudioSource>().clip = "thud";
    return f;
  }
  /// Puts the player against `f`, and away again after one physics step.
  void bump(Object& f) {
    const Vec3 away = player->transform().position();
    // The player's origin goes 0.9 m below the frame, which brings the middle of the capsule level
    // with it. Standing 0.2 m in front with a radius of 0.3 m, the capsule reaches 0.1 m past the
    // frame's centre plane, so the two overlap in the next step. The frame's current position is
    // used, so one that has already dropped a little is still met.
    player->transform().set_position(f.transform().position() - Vec3(0, 0.9f, 0.2f));
    t.frames(1, 0.02f);
    // Moving off again ends the contact, so a later bump of the same frame counts as a new one.
    player->transform().set_position(away);
    t.frames(1, 0.02f);
  }
};

}  // namespace

TEST(FrameNoise, KnockedFrameFallsSoundsAndSendsMorwickAlongItsNoisePath) {
  FrameHouse h;
  Object& f = h.frame("Frame3", {3, 1.5f, 0});
  h.t.frames(1);
  const size_t before = log_count();
  h.bump(f);
  auto* rb = f.get_component<RigidBody>();
  EXPECT_TRUE(rb->use_gravity);
  EXPECT_FALSE(rb->is_kinematic);
  EXPECT_TRUE(f.get_component<AudioSource>()->is_playing());
  EXPECT_EQ(h.ic->object_rigidbody.get(), rb);
  // The third frame leads to the third noise path, index 2. She goes from speed 1 to 4 and from
  // looping to a single pass, begun at the first waypoint.
  EXPECT_EQ(h.follower->path.get(), h.paths[2]);
  EXPECT_TRUE(h.follower->is_moving());
  EXPECT_FLOAT_EQ(h.follower->speed, 4);
  EXPECT_EQ(h.follower->start_point, 0);
  EXPECT_FALSE(h.follower->reverse);
  EXPECT_EQ(h.follower->loop_type, LoopType::None);
  EXPECT_EQ(h.morwickAnim->current_state(), "Run");
  EXPECT_EQ(times_logged_after(before, "On The way To Player Frame 2 "), 1);
  EXPECT_TRUE(h.ic->frameSoundGot);
  EXPECT_TRUE(h.ic->detectionCollliderForSound);
}

TEST(FrameNoise, SecondFrameWhileHearingIsArmedLeavesHerPathAlone) {
  FrameHouse h;
  Object& first = h.frame("Frame", {3, 1.5f, 0});
  Object& second = h.frame("Frame4", {-3, 1.5f, 0});
  h.t.frames(1);
  // The first knock arms the hearing flag. Until that is cleared, a further frame falls and
  // nothing else, so the fourth noise path is not taken yet.
  h.bump(first);
  ASSERT_EQ(h.follower->path.get(), h.paths[0]);
  h.bump(second);
  EXPECT_TRUE(second.get_component<RigidBody>()->use_gravity) << "it still falls";
  EXPECT_EQ(h.follower->path.get(), h.paths[0]);

  // Called directly in place of her giving up the search. It puts back her normal round and clears
  // detectionCollliderForSound. It leaves frameSoundGot set, so that flag cannot be what holds
  // back the next noise.
  h.ic->no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin();
  EXPECT_EQ(h.follower->path.get(), h.paths[4]);
  EXPECT_TRUE(h.follower->is_moving());
  EXPECT_FLOAT_EQ(h.follower->speed, 1);
  EXPECT_FALSE(h.ic->detectionCollliderForSound);
  EXPECT_TRUE(h.ic->frameSoundGot) << "never cleared within a run";
  h.bump(second);
  EXPECT_EQ(h.follower->path.get(), h.paths[3]) << "disarmed: the next noise sends her again";
}

TEST(FrameNoise, EveryKnockedFrameGoesBackOnTheWallFifteenSecondsAfterItsKnock) {
  FrameHouse h;
  const Vec3 wallA{3, 1.5f, 0}, wallB{-3, 1.5f, 0};
  Object& a = h.frame("Frame", wallA);
  Object& b = h.frame("Frame2", wallB);
  // Taken before the knock, so it includes the 15 degrees the frame was hung at.
  const Quat hung = a.transform().rotation();
  h.t.frames(1);
  h.bump(a);
  // Each frame keeps its own clock. The first is knocked near 0 s and is back at about 15 s; the
  // second is knocked about 5 s later and is due at about 20 s. The checks fall at roughly 15.1 s
  // and 20.2 s.
  h.t.run_for(5);
  h.bump(b);
  EXPECT_LT(a.transform().position().y, 1.0f) << "fallen";
  h.t.run_for(10);
  EXPECT_NEAR(glm::distance(a.transform().position(), wallA), 0, 1e-4f);
  EXPECT_NEAR(angle_between(a.transform().rotation(), hung), 0, 1e-3f);
  EXPECT_TRUE(a.get_component<RigidBody>()->is_kinematic);
  EXPECT_FALSE(a.get_component<RigidBody>()->use_gravity);
  EXPECT_GT(glm::distance(b.transform().position(), wallB), 0.1f) << "the later frame lies its own 15 s";
  h.t.run_for(5.1);
  EXPECT_NEAR(glm::distance(b.transform().position(), wallB), 0, 1e-4f);
  EXPECT_TRUE(b.get_component<RigidBody>()->is_kinematic);
  // A frame put back in place but left free to move would drop again during these two seconds.
  h.t.run_for(2);
  EXPECT_NEAR(glm::distance(a.transform().position(), wallA), 0, 1e-4f) << "stays up: held again";
}

// ---- the event trigger ----------------------------------------------------------------------

namespace {

// The members are set up in the order they are declared: the house comes first because the others
// refer to objects in its world, and `trig` needs `volume` to exist already.
struct TrigPassage {
  HandHouse h;
  Object& volume;
  EventTrig& trig;
  Object& ghost;
  Object& walker;
  TrigPassage()
      : volume(h.t.world().create_object("Volume")),
        trig(volume.add_component<EventTrig>()),
        ghost(h.t.world().create_object("Ghost")),
        walker(h.t.world().create_object("Walker")) {
    volume.transform().set_position({10, 0, 0});
    auto& box = volume.add_component<BoxCollider>();
    box.is_trigger = true;
    // The volume reaches from x = 9 to x = 11. The walker waits at x = 20 and the player stands at
    // the origin, so neither touches it until a test moves the walker.
    box.size = {2, 2, 2};
    ghost.set_active(false);
    walker.transform().set_position({20, 0, 0});
    walker.add_component<SphereCollider>().radius = 0.3f;
    auto& rb = walker.add_component<RigidBody>();
    rb.is_kinematic = true;
    trig.NachObject = &ghost;
    trig.Trigger = &walker;
    trig.TimeDestroy = 2;
  }
  void move_walker(Vec3 p) {
    walker.transform().set_position(p);
    h.t.frames(2, 0.02f);
  }
};

}  // namespace

TEST(EventTrig, NamedObjectRevealsOnEntryAndBothGoAfterItHasBeenAwayLongEnough) {
  TrigPassage p;
  p.move_walker({10, 0, 0});
  EXPECT_TRUE(p.ghost.active_self());
  EXPECT_EQ(p.trig.count, 0);
  // Entering only reveals the ghost; the countdown starts with the walker leaving, which `count`
  // shows by going from 0 to 1.
  p.move_walker({20, 0, 0});
  EXPECT_EQ(p.trig.count, 1);
  Ref<Object> ghost = &p.ghost, walker = &p.walker;
  // With the two short steps of the move, at most 1.94 s have passed since the walker left, less
  // than the 2 s of TimeDestroy. The next 0.2 s go past the limit, and then both objects are
  // destroyed and the counters return to zero.
  p.h.t.run_for(1.9);
  EXPECT_TRUE(ghost && walker);
  p.h.t.run_for(0.2);
  EXPECT_FALSE(ghost);
  EXPECT_FALSE(walker);
  EXPECT_EQ(p.trig.count, 0);
  EXPECT_FLOAT_EQ(p.trig.tim, 0);
}

TEST(EventTrig, OtherNamesAndTheOffSwitchChangeNothing) {
  TrigPassage p;
  Object& stranger = p.h.t.world().create_object("Stranger");
  // Same shape and same kind of body as the walker, so the only difference is who enters.
  stranger.add_component<SphereCollider>().radius = 0.3f;
  stranger.add_component<RigidBody>().is_kinematic = true;
  stranger.transform().set_position({10, 0, 0});
  p.h.t.frames(2, 0.02f);
  EXPECT_FALSE(p.ghost.active_self());

  TrigPassage off;
  // Despite its name, setting this stops the trigger altogether: the ghost is not even revealed,
  // and leaving starts no countdown.
  off.trig.DestroyYesNo = true;
  off.move_walker({10, 0, 0});
  off.move_walker({20, 0, 0});
  EXPECT_FALSE(off.ghost.active_self());
  EXPECT_EQ(off.trig.count, 0);
}

// ---- desktop pointer capture --------------------------------------------------------------------

TEST(MouseLookCapture, CapturedWhilePlayingFreedByPanelsFrozenPlayAndAlt) {
  HandHouse h;
  auto& capture = h.t.world().create_object("Desktop").add_component<MouseLookCapture>();
  Object& pause = h.hidden("PausePanel");
  capture.panels = {&pause};
  InputSystem& in = input();
  h.t.frames(1);
  EXPECT_TRUE(in.pointer_captured());

  pause.set_active(true);
  h.t.frames(1);
  EXPECT_FALSE(in.pointer_captured()) << "a panel is up";
  pause.set_active(false);
  set_time_scale(0);
  h.t.frames(1);
  EXPECT_FALSE(in.pointer_captured()) << "play is frozen (briefing, results)";
  // Play has to run again before the next step. If it stayed frozen, the pointer would be free for
  // that reason and the Alt check would show nothing.
  set_time_scale(1);
  // Queued keys are taken up by the next frame, so both the press and the release need a frame
  // before the pointer is checked.
  in.queue_key(Key::RightAlt, true);
  h.t.frames(1);
  EXPECT_FALSE(in.pointer_captured()) << "Alt held frees it to click a button";
  in.queue_key(Key::RightAlt, false);
  h.t.frames(1);
  EXPECT_TRUE(in.pointer_captured());
  h.t.world().set_focus_lost(true);
  h.t.frames(1);
  EXPECT_FALSE(in.pointer_captured()) << "the window lost the focus";
  h.t.world().set_focus_lost(false);
  // Gives the capture a frame to take the pointer back after the focus returns. Switching the
  // component off must then free it at once, so no frame runs before the last check.
  h.t.frames(1);
  capture.set_enabled(false);
  EXPECT_FALSE(in.pointer_captured());
}
