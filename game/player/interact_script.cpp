/*
 * Turns what the camera looks at into offered actions and carries them out. Each frame on_frame
 * casts one ray into hit, dispatch translates the target's tag or name into buttons, texts and
 * selection flags, and apply_requests and apply_hiding use up the flags that button methods raised
 * since the last update. The item, main-door and lock methods act at once on the selection that
 * the last look left behind. Contact callbacks handle family members and wall frames, and a
 * knocked frame also sends MorwickMain along a noise path.
 */
#include "game/player/interact_script.h"

#include <array>
#include <string>

#include "engine/anim/animation_controller.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/nav/path_follower.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "game/player/cabnet_open.h"
#include "game/player/door_new.h"
#include "game/player/drawer_open.h"
#include "game/player/pick_up.h"
#include "game/player/steel_almari.h"

MORWICK_COMPONENT(interactScript);

engine::Ref<interactScript> interactScript::instance;

// The names given to calls_later at the end are the strings passed to invoke further down, so
// renaming one of those methods means changing both places.
void interactScript::describe(engine::SchemaBuilder<interactScript>& s) {
  s.field("rayDistance", &interactScript::rayDistance)
      .field("CameraRaycastt", &interactScript::CameraRaycastt).required()
      .field("Playerlayer", &interactScript::Playerlayer)
      .field("m_GamemanagerController", &interactScript::m_GamemanagerController).required()
      .field("Description", &interactScript::Description).optional()
      .field("handImage", &interactScript::handImage).optional()
      .field("GoUnderBed", &interactScript::GoUnderBed).optional()
      .field("pickup_Item_Hand", &interactScript::pickup_Item_Hand).optional()
      .field("Drop_Item_Hand", &interactScript::Drop_Item_Hand).optional()
      .field("Cabnet_Item_Hand", &interactScript::Cabnet_Item_Hand).optional()
      .field("Cabnet_Item_Hand2", &interactScript::Cabnet_Item_Hand2).optional()
      .field("Drawer_Item_Hand", &interactScript::Drawer_Item_Hand).optional()
      .field("SteelALmari_LeftHand", &interactScript::SteelALmari_LeftHand).optional()
      .field("SteelALmari_RightHand", &interactScript::SteelALmari_RightHand).optional()
      .field("OpenMainDoorButton", &interactScript::OpenMainDoorButton).optional()
      .field("lockDoorButton", &interactScript::lockDoorButton).optional()
      .field("DoorLockSound", &interactScript::DoorLockSound).optional()
      .field("Nail1", &interactScript::Nail1).required()
      .field("Nail2", &interactScript::Nail2).required()
      .field("Nail3", &interactScript::Nail3).required()
      .field("Nail4", &interactScript::Nail4).required()
      .field("woodPlank_1", &interactScript::woodPlank_1).required()
      .field("woodPlank_2", &interactScript::woodPlank_2).required()
      .field("CodeBOokMachine", &interactScript::CodeBOokMachine).required()
      .field("RedWire", &interactScript::RedWire).required()
      .field("Bomb", &interactScript::Bomb).optional()
      .field("hammer_Model", &interactScript::hammer_Model).optional()
      .field("Cutter_Model", &interactScript::Cutter_Model).optional()
      .field("Code_paper_Model", &interactScript::Code_paper_Model).optional()
      .field("key_Model", &interactScript::key_Model).optional()
      .field("isHammerPicked", &interactScript::isHammerPicked)
      .field("Player", &interactScript::Player).required()
      .field("ComeFromBed", &interactScript::ComeFromBed).optional()
      .field("goUnderbedIntentable", &interactScript::goUnderbedIntentable).optional()
      .field("hidepanal1", &interactScript::hidepanal1).optional()
      .field("hidepanel2", &interactScript::hidepanel2).optional()
      .field("underbedSound", &interactScript::underbedSound).optional()
      .field("family1", &interactScript::family1).required()
      .field("family2", &interactScript::family2).required()
      .field("family3", &interactScript::family3).required()
      .field("savedText", &interactScript::savedText).optional()
      .field("MorwickMain", &interactScript::MorwickMain).required()
      .field("pathContainerSound", &interactScript::pathContainerSound).required()
      .field("pathContainerSound2", &interactScript::pathContainerSound2).required()
      .field("pathContainerSound3", &interactScript::pathContainerSound3).required()
      .field("pathContainerSound4", &interactScript::pathContainerSound4).required()
      .field("pathContainerMainPath", &interactScript::pathContainerMainPath).required()
      .state("hit", &interactScript::hit)
      .state("SilverKey", &interactScript::SilverKey)
      .state("yellowKey", &interactScript::yellowKey)
      .state("BlueKey", &interactScript::BlueKey)
      .state("GoldenKey", &interactScript::GoldenKey)
      .state("codePaper", &interactScript::codePaper)
      .state("Hammer", &interactScript::Hammer)
      .state("Cutter", &interactScript::Cutter)
      .state("isPickedKey", &interactScript::isPickedKey)
      .state("currentPickedKey", &interactScript::currentPickedKey)
      .state("SilverDoor_Lock", &interactScript::SilverDoor_Lock)
      .state("YellowDoor_Lock", &interactScript::YellowDoor_Lock)
      .state("blueDoor_Lock", &interactScript::blueDoor_Lock)
      .state("GOldenDoor_Lock", &interactScript::GOldenDoor_Lock)
      .state("isThisRedWire", &interactScript::isThisRedWire)
      .state("isThisGreenWire", &interactScript::isThisGreenWire)
      .state("nail_1", &interactScript::nail_1)
      .state("nail_2", &interactScript::nail_2)
      .state("nail_3", &interactScript::nail_3)
      .state("nail_4", &interactScript::nail_4)
      .state("nail_a", &interactScript::nail_a)
      .state("nail_b", &interactScript::nail_b)
      .state("nail_c", &interactScript::nail_c)
      .state("nail_d", &interactScript::nail_d)
      .state("isGoldenKeyPicked", &interactScript::isGoldenKeyPicked)
      .state("isCodePapperPicked", &interactScript::isCodePapperPicked)
      .state("isCutterPicked", &interactScript::isCutterPicked)
      .state("DoorUnlock", &interactScript::DoorUnlock)
      .state("Cabnet_open", &interactScript::Cabnet_open)
      .state("Cabnet_open2", &interactScript::Cabnet_open2)
      .state("steelAlmari_left", &interactScript::steelAlmari_left)
      .state("steelAlmari_Right", &interactScript::steelAlmari_Right)
      .state("Drawer_open", &interactScript::Drawer_open)
      .state("PlayerisUnderbed", &interactScript::PlayerisUnderbed)
      .state("frameSoundGot", &interactScript::frameSoundGot)
      .state("detectionCollliderForSound", &interactScript::detectionCollliderForSound)
      .state("underbed", &interactScript::underbed)
      .state("comefrombed", &interactScript::comefrombed)
      .state("Frames", &interactScript::Frames)
      .state("Frames_Position_Before", &interactScript::Frames_Position_Before)
      .state("Frames_Position_rotation", &interactScript::Frames_Position_rotation)
      .state("object_rigidbody", &interactScript::object_rigidbody)
      .method("DoorOpenFuction", &interactScript::DoorOpenFuction)
      .method("cabnet_open", &interactScript::cabnet_open)
      .method("cabnet_open2", &interactScript::cabnet_open2)
      .method("steelAlmari_leftOpen", &interactScript::steelAlmari_leftOpen)
      .method("steelAlmari_RightOpen", &interactScript::steelAlmari_RightOpen)
      .method("Drawer_Open", &interactScript::Drawer_Open)
      .method("pickUp_Item_Function", &interactScript::pickUp_Item_Function)
      .method("Drop_Item_Funtion", &interactScript::Drop_Item_Funtion)
      .method("main_Door_Function", &interactScript::main_Door_Function)
      .method("DetailsForDoor", &interactScript::DetailsForDoor)
      .method("underbedFunction", &interactScript::underbedFunction)
      .method("ComeFrombedFunction", &interactScript::ComeFrombedFunction)
      .method("LevelFailedForBomb", &interactScript::LevelFailedForBomb)
      .method("savedtestDisable", &interactScript::savedtestDisable)
      .method("Reset_Frames_positions", &interactScript::Reset_Frames_positions)
      .method("no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin",
              &interactScript::no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin)
      .calls_later("LevelFailedForBomb")
      .calls_later("savedtestDisable")
      .calls_later("Reset_Frames_positions");
}

namespace {

// A rigid body let go: it falls.
void release(engine::RigidBody* body) {
  // Accepting null lets the overload below pass on the result of get_component untested; an object
  // without a body simply stays where it is.
  if (!body) return;
  body->use_gravity = true;
  body->is_kinematic = false;
}
// The reference must be set. Its callers pass the nails and planks, which describe marks as
// required.
void release(const engine::Ref<engine::Object>& o) { release(o->get_component<engine::RigidBody>()); }

// The order matters: on_collision_enter uses the position in this list as the index of the noise
// path, so "Frame3" at index 2 leads to pathContainerSound3.
constexpr std::array<std::string_view, 4> kFrameTags = {"Frame", "Frame2", "Frame3", "Frame4"};
// How long a knocked frame lies on the floor before it goes back on the wall.
constexpr float kFrameResetDelay = 15;

}  // namespace

void interactScript::on_create() { instance = this; }

void interactScript::on_destroy() {
  // A newer component may have taken over instance by now, and destroying the older one must not
  // clear that reference.
  if (instance.get() == this) instance = nullptr;
}

void interactScript::on_start() {
  // This call hides savedText whatever has happened in between, so a rescue shortly before it has
  // its message cut short.
  if (engine::prefs().get_int("selectmode", 0) == 2) invoke("savedtestDisable", 40);
  // Every frame of the four tags, so that every knocked one can go back where it hung.
  Frames.clear();
  // These lists run in parallel: index i means the same frame in all four. They must be cleared
  // and filled together, or frames would be put back in each other's places.
  Frames_Position_Before.clear();
  Frames_Position_rotation.clear();
  frame_knocked_at_.clear();
  for (std::string_view tag : kFrameTags) {
    for (engine::Object* frame : world().find_all_with_tag(tag)) {
      Frames.emplace_back(frame);
      Frames_Position_Before.push_back(frame->transform().position());
      Frames_Position_rotation.push_back(frame->transform().rotation());
      // A negative time means the frame is hanging; a knock replaces it with the clock time.
      frame_knocked_at_.push_back(-1);
    }
  }
}

// ---- the frame ------------------------------------------------------------------------------

void interactScript::on_frame() {
  // 1. The torch button only with empty hands: the carried item takes the torch's place.
  if (engine::Object* torch = m_GamemanagerController->torchOn.get()) torch->set_active(!isPickedKey);

  // 2. The level goal, reported once.
  if (!goal_reported_ && isHammerPicked && isCutterPicked && isGoldenKeyPicked && isCodePapperPicked &&
      engine::prefs().get_int("family", 0) == 3) {
    // The conditions stay true after the goal is reached, so without this latch levelComplete
    // would be called again on every following frame.
    goal_reported_ = true;
    engine::log_info("levelComplete");
    m_GamemanagerController->levelComplete();
  }

  // 3. The look ray, past the player's own colliders.
  hit = {};
  // A world without physics (a tool opening the scene) sees nothing.
  auto* physics = world().find_system<engine::PhysicsWorld>();
  // hit was emptied just above, so without physics, or with nothing in reach, dispatch sees no
  // target instead of the one from the previous frame.
  if (physics) {
    const engine::Transform& t = CameraRaycastt->transform();
    // The complement selects every layer except the player's: if Playerlayer has only bit 2 set,
    // the mask has all bits set but bit 2.
    physics->raycast(t.position(), t.forward(), hit, rayDistance, engine::LayerMask{~Playerlayer.bits});
  }

  // 4. What is looked at, 5. the furniture requests, 6. hiding.
  dispatch();
  // Runs after the ray and dispatch, so a request raised by a button between two frames is applied
  // to what is under the ray now.
  apply_requests();
  apply_hiding();
}

// Lets optional buttons and panels stay unassigned: for those nothing is switched and the caller
// needs no test of its own.
void interactScript::show(const engine::Ref<engine::Object>& o, bool shown) const {
  if (engine::Object* target = optional_ref(o)) target->set_active(shown);
}

void interactScript::set_description(std::string_view text) {
  if (engine::Text* d = optional_ref(Description)) d->text = std::string(text);
}

// Drop_Item_Hand and ComeFromBed are not in this list. They depend on carrying an item and on
// hiding, not on the look, and so they stay up when the ray moves away.
void interactScript::hide_context_buttons() {
  for (auto* button : {&GoUnderBed, &handImage, &pickup_Item_Hand, &Cabnet_Item_Hand, &Cabnet_Item_Hand2,
                       &Drawer_Item_Hand, &OpenMainDoorButton, &SteelALmari_LeftHand, &SteelALmari_RightHand,
                       &lockDoorButton})
    show(*button, false);
}

// Compares each flag's member pointer with the given one, so a single pass sets the chosen kind
// and clears the other six. Passing Hammer after SilverKey, for example, leaves only Hammer true.
// main_Door_Function depends on this, since it tests the kinds one after another.
void interactScript::set_item_kind(bool interactScript::*kind) {
  for (bool interactScript::*k : {&interactScript::SilverKey, &interactScript::yellowKey, &interactScript::BlueKey,
                                  &interactScript::GoldenKey, &interactScript::codePaper, &interactScript::Hammer,
                                  &interactScript::Cutter})
    this->*k = k == kind;
}

// Keeps at most one lock note set. The note outlives the look, as hide_context_buttons does not
// clear it, and DetailsForDoor reads it when the lock button is used.
void interactScript::set_lock_note(bool interactScript::*note) {
  for (bool interactScript::*n : {&interactScript::SilverDoor_Lock, &interactScript::YellowDoor_Lock,
                                  &interactScript::blueDoor_Lock, &interactScript::GOldenDoor_Lock})
    this->*n = n == note;
}

// Marks the given nail and clears the other three. Looking away does not clear the mark, so
// main_Door_Function works on the nail that was looked at last.
void interactScript::select_nail(int nail) {
  nail_1 = nail == 1;
  nail_2 = nail == 2;
  nail_3 = nail == 3;
  nail_4 = nail == 4;
}

void interactScript::look_at_item(engine::Object& item, std::string_view description, bool interactScript::*kind) {
  set_description(description);
  // With full hands only the description changes. The kind flags and currentPickedKey must go on
  // describing the carried item, because the door checks and Drop_Item_Funtion read them.
  if (isPickedKey) return;
  show(pickup_Item_Hand, true);
  set_item_kind(kind);
  currentPickedKey = &item;
}

void interactScript::look_at_locked_door(bool interactScript::*key, bool interactScript::*note) {
  // The kind flag alone is not enough, since looking at a key with empty hands already sets it.
  // After a glance at the blue key that was left lying, BlueKey is true but isPickedKey is false,
  // and the blue door still shows the lock button.
  if (this->*key && isPickedKey) {
    show(handImage, true);
  } else {
    set_lock_note(note);
    show(lockDoorButton, true);
  }
}

void interactScript::look_at_wire(bool red) {
  // There are three cases: without the cutter kind the hint appears, with the cutter in hand the
  // button does, and a cutter that was only looked at changes neither button nor text.
  if (!Cutter) {
    show(OpenMainDoorButton, false);
    set_description("  You need A Cutter to Open This Door  ");
  } else if (isPickedKey) {
    show(OpenMainDoorButton, true);
    // The two flags are always set as opposites, so main_Door_Function acts on one wire per press.
    isThisRedWire = red;
    isThisGreenWire = !red;
  }
}

void interactScript::offer_furniture(const engine::Ref<engine::Object>& button) {
  show(button, true);
  // Removes a hint left by the previous target, which would otherwise stay while the look rests on
  // the furniture.
  set_description("");
}

// Chooses one branch per frame, by tag first and by name for the nails and the almirah doors, so
// an object whose tag already matched never reaches the name tests. Most branches add their own
// button without hiding those of the previous target; the complete cleanup happens when the ray
// meets nothing or an object that no branch accepts.
void interactScript::dispatch() {
  engine::Object* target = hit.object();
  if (!target) {
    set_description("");
    hide_context_buttons();
    return;
  }
  const std::string& tag = target->tag();
  const std::string& name = target->name();
  using I = interactScript;
  if (tag == "Door") {
    show(handImage, true);
  } else if (tag == "bed") {
    show(GoUnderBed, true);
  } else if (tag == "SilverKey") {
    look_at_item(*target, "Key For Silver Door ", &I::SilverKey);
  } else if (tag == "SilverDoor") {
    look_at_locked_door(&I::SilverKey, &I::SilverDoor_Lock);
  } else if (tag == "YellowKey") {
    look_at_item(*target, "Key For Yellow Door ", &I::yellowKey);
  } else if (tag == "YellowDoor") {
    look_at_locked_door(&I::yellowKey, &I::YellowDoor_Lock);
  } else if (tag == "BlueKey") {
    look_at_item(*target, "Key For Blue Door ", &I::BlueKey);
  } else if (tag == "BlueDoor") {
    look_at_locked_door(&I::BlueKey, &I::blueDoor_Lock);
  } else if (tag == "GoldenKey") {
    look_at_item(*target, "Key For main Door ", &I::GoldenKey);
  } else if (tag == "CodePaper") {
    look_at_item(*target, "Code For main Door ", &I::codePaper);
  } else if (tag == "Hammer") {
    look_at_item(*target, "Hammer For main Door ", &I::Hammer);
  } else if (tag == "Cutter") {
    look_at_item(*target, "  Wire Cutter  ", &I::Cutter);
  } else if (tag == "CodeMachine" && !isCodePapperPicked) {
    // Reached only while the code step is open. Once isCodePapperPicked is set, the machine fails
    // the condition above and moves on to the later tests, like any object without a matching tag.
    // The main door and the planks work the same way with their own flags.
    if (!codePaper) {
      show(OpenMainDoorButton, false);
      set_description("  You need A code to Open This Door  ");
    } else if (isPickedKey) {
      show(OpenMainDoorButton, true);
    }
  } else if (tag == "MainDoor" && !isGoldenKeyPicked) {
    if (GoldenKey) {
      // A golden key that was seen but not picked up changes no button here, because GoldenKey is
      // true while the hands are empty.
      if (isPickedKey) show(OpenMainDoorButton, true);
    } else {
      show(OpenMainDoorButton, false);
      set_lock_note(&I::GOldenDoor_Lock);
      show(lockDoorButton, true);
    }
  } else if (tag == "WoodPlank" && !isHammerPicked) {
    if (!Hammer) {
      show(OpenMainDoorButton, false);
      set_description("  You need A Hammer to Open This Door  ");
    } else if (isPickedKey) {
      // The planks offer only guidance; the action button appears once the ray reaches one of the
      // nails.
      set_description("Point on the 4 Nails Step By step to Open Door");
    }
  } else if (tag == "RedWire") {
    look_at_wire(true);
  } else if (tag == "GreenWire") {
    look_at_wire(false);
  } else if (name == "Nail1" || name == "Nail2" || name == "Nail3" || name == "Nail4") {
    // The last character carries the number: for "Nail3", '3' - '0' gives 3. The condition above
    // admits only the endings 1 to 4, so the result stays in that range.
    select_nail(name.back() - '0');
    if (Hammer && isPickedKey) show(OpenMainDoorButton, true);
  } else if (tag == "Cabnet") {
    offer_furniture(Cabnet_Item_Hand);
  } else if (tag == "Cabnet2") {
    offer_furniture(Cabnet_Item_Hand2);
  } else if (tag == "Drawer") {
    offer_furniture(Drawer_Item_Hand);
  } else if (name == "SteelAlamriLeft") {
    offer_furniture(SteelALmari_LeftHand);
  } else if (name == "SteelAlamriRight") {
    offer_furniture(SteelALmari_RightHand);
  } else {
    // Plain scenery gets the same cleanup as an empty ray, so buttons disappear as soon as the
    // look passes over something unmatched.
    hide_context_buttons();
    set_description("");
  }
}

// Carries out one pending furniture request. Piece is the component expected on the object under
// this frame's ray, and operation is the member function called on it. The flag comes in by
// reference so that it can be used up here, and a target without that component leads to a warning
// instead of a call.
template <class Piece>
void interactScript::apply_request(bool& flag, const engine::Ref<engine::Object>& button, void (Piece::*operation)(),
                                   std::string_view what) {
  if (!flag) return;
  // Used up before the piece moves, so a piece that fails cannot repeat it every frame.
  flag = false;
  // Hidden even when no piece is found; dispatch shows it again in the next frame if the look
  // still rests on a matching target.
  show(button, false);
  engine::Object* target = hit.object();
  Piece* piece = target ? target->get_component<Piece>() : nullptr;
  if (piece) {
    (piece->*operation)();
  } else {
    // The ray moved off the piece between the press and this update.
    engine::log_warning("interactScript: the {} request found {} under the look ray; nothing opened", what,
                        target ? "'" + target->name() + "' (no " + std::string(what) + ")" : std::string("nothing"));
  }
}

// Each line ties a flag to its button and its component type. The types are not interchangeable: a
// Cabnet_open request that finds a cabnetOpen2 door under the ray ends in the warning, because the
// lookup asks for CabnetOpen.
void interactScript::apply_requests() {
  apply_request(DoorUnlock, handImage, &DoorNew::changeDoorState, "DoorNew");
  apply_request(Cabnet_open, Cabnet_Item_Hand, &CabnetOpen::changeCabnetState, "CabnetOpen");
  apply_request(Cabnet_open2, Cabnet_Item_Hand2, &cabnetOpen2::changeCabnetState, "cabnetOpen2");
  apply_request(steelAlmari_left, SteelALmari_LeftHand, &SteelAlmari::ChangeDoorState, "SteelAlmari");
  apply_request(steelAlmari_Right, SteelALmari_RightHand, &steelAlmariRight::ChangeDoorState, "steelAlmariRight");
  apply_request(Drawer_open, Drawer_Item_Hand, &DrawerOpen::changeDrawerState, "DrawerOpen");
}

// These six methods only raise a flag, and the movement waits for apply_requests in the next
// on_frame. Since the flag is a bool, two presses before that update toggle the piece once.
void interactScript::DoorOpenFuction() { DoorUnlock = true; }
void interactScript::cabnet_open() { Cabnet_open = true; }
void interactScript::cabnet_open2() { Cabnet_open2 = true; }
void interactScript::steelAlmari_leftOpen() { steelAlmari_left = true; }
void interactScript::steelAlmari_RightOpen() { steelAlmari_Right = true; }
void interactScript::Drawer_Open() { Drawer_open = true; }

// ---- hiding under the bed -------------------------------------------------------------------

void interactScript::underbedFunction() {
  // Only a request: whether a bed is under the ray is decided in apply_hiding, which takes back
  // the button lock and the sound if there is none.
  underbed = true;
  show(GoUnderBed, false);
  // Locked until the player comes out or the attempt fails, so a second press cannot ask for
  // hiding again in the meantime.
  if (engine::Button* b = optional_ref(goUnderbedIntentable)) b->interactable = false;
  if (engine::AudioSource* s = optional_ref(underbedSound)) s->play();
}

void interactScript::ComeFrombedFunction() {
  // The buttons, panels and PlayerisUnderbed change right here, while the player object and the
  // bed's view are switched back by apply_hiding at the next update.
  comefrombed = true;
  if (engine::Button* b = optional_ref(goUnderbedIntentable)) b->interactable = true;
  show(GoUnderBed, false);
  show(ComeFromBed, false);
  PlayerisUnderbed = false;
  show(hidepanal1, true);
  show(hidepanel2, true);
  if (engine::AudioSource* s = optional_ref(underbedSound)) s->stop();
}

engine::Object* interactScript::hiding_view_under_ray() const {
  engine::Object* bed = hit.object();
  // The hiding view must be the first child of the object the ray meets, so the order of a bed's
  // children in the scene matters. An empty ray or a childless object gives null.
  return bed && bed->child_count() > 0 ? &bed->child(0) : nullptr;
}

void interactScript::apply_hiding() {
  if (underbed) {
    // Cleared before the lookup, so one press leads to one attempt whether or not it succeeds.
    underbed = false;
    engine::Object* view = hiding_view_under_ray();
    if (!view) {
      // Turned off the bed between the press and now: stay out, and let the button work again.
      engine::log_warning("interactScript: hiding found no bed with a hiding view under the look ray; staying out");
      if (engine::Button* b = optional_ref(goUnderbedIntentable)) b->interactable = true;
      if (engine::AudioSource* s = optional_ref(underbedSound)) s->stop();
    } else {
      PlayerisUnderbed = true;
      show(GoUnderBed, false);
      show(ComeFromBed, true);
      view->set_active(true);
      // Remembered for the way out, when the ray may no longer meet this bed.
      hiding_view_ = view;
      Player->set_active(false);
      show(hidepanal1, false);
      show(hidepanel2, false);
    }
  }
  if (comefrombed) {
    comefrombed = false;
    engine::Object* view = hiding_view_under_ray();
    if (!view) {
      // The player must not come out with the bed's view still on: switch off the one shown.
      engine::log_warning("interactScript: leaving found no bed with a hiding view under the look ray; "
                          "switching off the view shown when hiding");
      view = hiding_view_.get();
    }
    // Both the ray and the remembered view can come up empty; the player object is switched on
    // again in either case.
    if (view) view->set_active(false);
    hiding_view_ = nullptr;
    Player->set_active(true);
  }
}

// ---- items ----------------------------------------------------------------------------------

void interactScript::pickUp_Item_Function() {
  // Uses the hit of the latest on_frame directly instead of waiting for the next update as the
  // furniture requests do.
  engine::Object* target = hit.object();
  PickUp* item = target ? target->get_component<PickUp>() : nullptr;
  if (!item) {
    engine::log_warning("interactScript: pick-up found {} under the look ray; nothing picked up",
                        target ? "'" + target->name() + "' (no PickUp)" : std::string("nothing"));
    return;
  }
  item->OnItem_Pikup();
  // The buttons change places only after a successful pick-up; the early return above leaves both
  // as they were.
  show(Drop_Item_Hand, true);
  show(pickup_Item_Hand, false);
}

void interactScript::Drop_Item_Funtion() {
  // Works from the remembered item, as the ray usually meets something else by now. look_at_item
  // leaves this reference alone while the hands are full, so looking at another item does not
  // redirect the drop.
  engine::Object* carried = currentPickedKey.get();
  PickUp* item = carried ? carried->get_component<PickUp>() : nullptr;
  if (!item) {
    engine::log_warning("interactScript: drop found no carried item with a PickUp; nothing dropped");
    return;
  }
  item->OnItem_Drop();
}

// One button serves every part of the main door, and the kind of the carried item, not the object
// under the ray, picks the task. The results are the flags that on_frame collects for the level
// goal.
void interactScript::main_Door_Function() {
  // A mere look also sets a kind flag, so empty hands have to stop here.
  if (!isPickedKey) return;
  if (GoldenKey) {
    isGoldenKeyPicked = true;
  } else if (codePaper) {
    CodeBOokMachine->set_active(false);
    isCodePapperPicked = true;
  } else if (Hammer) {
    const std::array<std::pair<bool*, const engine::Ref<engine::Object>*>, 4> nails = {
        {{&nail_a, &Nail1}, {&nail_b, &Nail2}, {&nail_c, &Nail3}, {&nail_d, &Nail4}}};
    const std::array<bool, 4> selected = {nail_1, nail_2, nail_3, nail_4};
    for (size_t i = 0; i < nails.size(); ++i) {
      // select_nail marks a single nail, so one press loosens one nail. Repeating it on the same
      // nail sets the same values again.
      if (!selected[i]) continue;
      release(*nails[i].second);
      *nails[i].first = true;
    }
    // Nails 1 and 2 hold the first plank, nails 3 and 4 the second. Loosening 1 and then 3 frees
    // neither; nail 2 next drops woodPlank_1, and nail 4 drops woodPlank_2 and completes the task.
    if (nail_a && nail_b) release(woodPlank_1);
    if (nail_c && nail_d) release(woodPlank_2);
    // Both boards down: the hammer's part of the main door is done.
    if (nail_a && nail_b && nail_c && nail_d) isHammerPicked = true;
  } else if (Cutter) {
    if (isThisGreenWire) {
      show(Bomb, true);
      // The delay leaves the object just shown on screen for a while before the level is failed.
      invoke("LevelFailedForBomb", 3.5f);
    }
    if (isThisRedWire) {
      isCutterPicked = true;
      RedWire->set_active(false);
    }
  }
}

void interactScript::DetailsForDoor() {
  const char* text = nullptr;
  if (SilverDoor_Lock) {
    text = "  You need A Silver Key to Open This Door  ";
  } else if (blueDoor_Lock) {
    text = "  You need A Blue Key to Open This Door  ";
  } else if (YellowDoor_Lock) {
    text = "  You need A Yellow Key to Open This Door  ";
  } else if (GOldenDoor_Lock) {
    text = "  You need A Golden Key to Open This Door  ";
  }
  // Without a note there is neither text nor sound. set_lock_note keeps at most one note set, so
  // the order of the tests above does not decide the result.
  if (!text) return;
  // The text stays while the look rests on the locked door, because look_at_locked_door does not
  // write a description.
  set_description(text);
  if (engine::AudioSource* s = optional_ref(DoorLockSound)) s->play();
}

void interactScript::LevelFailedForBomb() { m_GamemanagerController->levelFailed(); }

void interactScript::savedtestDisable() { show(savedText, false); }

// ---- contacts: family and frames ------------------------------------------------------------

void interactScript::on_trigger_enter(engine::Collider& other) {
  engine::Object& entering = other.object();
  // Already rescued in this frame (the trigger goes at the end of it).
  if (entering.is_destroying()) return;
  const std::array<const engine::Ref<engine::Object>*, 3> members = {&family1, &family2, &family3};
  for (size_t i = 0; i < members.size(); ++i) {
    // The tag number is the index plus one: "FAMILY1" belongs to members[0], which is family1. The
    // order of the array has to follow the tags.
    if (entering.tag() != "FAMILY" + std::to_string(i + 1)) continue;
    (*members[i])->set_active(false);
    show(savedText, true);
    world().destroy(entering);
    // The count lives in the preferences, where on_frame compares it with 3. A missing entry reads
    // as 0, so the first rescue stores 1.
    engine::prefs().set_int("family", engine::prefs().get_int("family", 0) + 1);
    return;
  }
}

void interactScript::on_collision_enter(engine::Collision& collision) {
  engine::Object& other = collision.object();
  // The array size stands for "no match": valid indices run from 0 to 3, and a value still at 4
  // marks an ordinary collision, which is ignored.
  size_t tag_index = kFrameTags.size();
  for (size_t i = 0; i < kFrameTags.size(); ++i)
    if (other.tag() == kFrameTags[i]) {
      tag_index = i;
      break;
    }
  if (tag_index == kFrameTags.size()) return;

  engine::RigidBody* body = other.get_component<engine::RigidBody>();
  // Returning here skips the noise as well, so a frame that cannot fall does not attract Morwick.
  if (!body) {
    engine::log_warning("interactScript: the frame '{}' has no rigid body; it stays on the wall", other.name());
    return;
  }
  object_rigidbody = body;
  release(body);
  if (engine::AudioSource* fall = other.get_component<engine::AudioSource>()) fall->play();
  // A further knock overwrites the time and so restarts the wait. If a frame is hit at 100 and
  // again at 106, the reset call at 115 finds only 9 seconds and passes it over, and the call at
  // 121 finds 15 and puts it back.
  for (size_t i = 0; i < Frames.size(); ++i)
    if (Frames[i].get() == &other) frame_knocked_at_[i] = world().clock().time;
  invoke("Reset_Frames_positions", kFrameResetDelay);

  const std::array<const engine::Ref<engine::Path>*, 4> paths = {&pathContainerSound, &pathContainerSound2,
                                                                 &pathContainerSound3, &pathContainerSound4};
  MakeNoise(*paths[tag_index]);
}

void interactScript::MakeNoise(const engine::Ref<engine::Path>& noise_path) {
  // One noise at a time: until no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin clears
  // this flag, further frames fall without giving the follower a new path.
  if (detectionCollliderForSound) return;
  // MorwickMain must carry a PathFollower, since the result is dereferenced directly.
  engine::PathFollower& follower = *MorwickMain->get_component<engine::PathFollower>();
  follower.set_path(noise_path);
  follower.stop();
  follower.pause(15);
  follower.set_reverse(false);
  follower.set_start_point(0);
  follower.set_speed(4);
  follower.start_moving();
  follower.set_loop_type(engine::LoopType::None);
  engine::log_info("On The way To Player Frame 2 ");
  // The controller is optional, unlike the follower; without one the path is still set but no run
  // animation plays.
  if (engine::AnimationController* anim = MorwickMain->get_component_in_children<engine::AnimationController>())
    anim->play("Run");
  frameSoundGot = true;
  detectionCollliderForSound = true;
}

void interactScript::Reset_Frames_positions() {
  // Each knock schedules its own reset; a frame goes back once it has lain its full time.
  const double now = world().clock().time;
  for (size_t i = 0; i < Frames.size(); ++i) {
    engine::Object* frame = Frames[i].get();
    // Skips frames that are gone, still hanging or not yet due. The margin allows for rounding in
    // the clock: a call that arrives after 14.9995 seconds still counts as 15, where a strict test
    // would skip it with perhaps no later call pending.
    if (!frame || frame_knocked_at_[i] < 0 || now - frame_knocked_at_[i] < kFrameResetDelay - 1e-3) continue;
    // Marks the frame as hanging again, so calls left over from other knocks pass it by.
    frame_knocked_at_[i] = -1;
    frame->transform().set_position_and_rotation(Frames_Position_Before[i], Frames_Position_rotation[i]);
    if (engine::RigidBody* body = frame->get_component<engine::RigidBody>()) {
      // Undoes release: the remaining motion is cleared, then gravity goes off and the body
      // becomes kinematic, or the frame would drop from the wall again.
      body->set_velocity({0, 0, 0});
      body->set_angular_velocity({0, 0, 0});
      body->use_gravity = false;
      body->is_kinematic = true;
    }
  }
}

// Ends the detour after a noise: the follower returns to the main path from point 0 at speed 1,
// against 4 on the way to the noise. Clearing detectionCollliderForSound lets the next knocked
// frame attract Morwick again, while frameSoundGot is left as it is.
void interactScript::no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin() {
  engine::PathFollower& follower = *MorwickMain->get_component<engine::PathFollower>();
  follower.set_path(pathContainerMainPath);
  follower.stop();
  follower.start_moving();
  follower.set_start_point(0);
  detectionCollliderForSound = false;
  follower.set_speed(1);
}
