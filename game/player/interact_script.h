#pragma once
// The player's hands in the house. Every frame a look ray from the camera names what is in
// front of the player by its tag or object name, writes the description line and shows the
// context buttons that fit it; the buttons call back here to open furniture, pick up and drop
// items, use the carried item on the main-door tasks, read why a door is locked and hide under
// the bed. It also watches the level goal, counts the family rescues, knocks picture frames
// down (sending Morwick along a noise path) and puts them back, and sends her home again.
//
// Morwick is reached only through the scene object `MorwickMain`: her path follower and her
// animation controller, both engine components.

#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/layer.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/nav/waypoint_path.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager_controller.h"

class interactScript final : public engine::Component {
 public:
  /// The controller of the gameplay scene, registered when it is created.
  static engine::Ref<interactScript> instance;

  // ---- set in the scene: the look ray and the panel --------------------------------------
  /// Length of the look ray, metres.
  float rayDistance = 7;
  /// Origin and direction of the look ray (the player's camera).
  engine::Ref<engine::Object> CameraRaycastt;
  /// Layers the look ray ignores (the player's own colliders).
  engine::LayerMask Playerlayer = engine::LayerMask::nothing();
  /// The in-level control panel.
  engine::Ref<GameManagerController> m_GamemanagerController;
  /// The description line on screen.
  engine::Ref<engine::Text> Description;

  // ---- set in the scene: the context buttons ---------------------------------------------
  /// Open or close a door.
  engine::Ref<engine::Object> handImage;
  /// Hide under the bed.
  engine::Ref<engine::Object> GoUnderBed;
  /// Pick the looked-at item up.
  engine::Ref<engine::Object> pickup_Item_Hand;
  /// Drop the carried item (never hidden by the look ray's clearing).
  engine::Ref<engine::Object> Drop_Item_Hand;
  /// Open or close a cabinet of the first kind ("Cabnet").
  engine::Ref<engine::Object> Cabnet_Item_Hand;
  /// Open or close a cabinet of the second kind ("Cabnet2").
  engine::Ref<engine::Object> Cabnet_Item_Hand2;
  /// Open or close a drawer.
  engine::Ref<engine::Object> Drawer_Item_Hand;
  /// Open or close the almirah's left door.
  engine::Ref<engine::Object> SteelALmari_LeftHand;
  /// Open or close the almirah's right door.
  engine::Ref<engine::Object> SteelALmari_RightHand;
  /// Use the carried item on a main-door task.
  engine::Ref<engine::Object> OpenMainDoorButton;
  /// Explain why the door looked at is locked.
  engine::Ref<engine::Object> lockDoorButton;
  /// Rattle of a locked door.
  engine::Ref<engine::AudioSource> DoorLockSound;

  // ---- set in the scene: the main-door tasks ---------------------------------------------
  /// The four nails of the boarded main door; rigid bodies held kinematic without gravity.
  engine::Ref<engine::Object> Nail1;
  engine::Ref<engine::Object> Nail2;
  engine::Ref<engine::Object> Nail3;
  engine::Ref<engine::Object> Nail4;
  /// The boards: plank 1 is held by nails 1 and 2, plank 2 by nails 3 and 4.
  engine::Ref<engine::Object> woodPlank_1;
  engine::Ref<engine::Object> woodPlank_2;
  /// Hidden once the code paper has been used on it.
  engine::Ref<engine::Object> CodeBOokMachine;
  /// Removed when cut.
  engine::Ref<engine::Object> RedWire;
  /// Switched on when the green wire is cut.
  engine::Ref<engine::Object> Bomb;
  /// The in-hand models shown in front of the camera while an item is carried.
  engine::Ref<engine::Object> hammer_Model;
  engine::Ref<engine::Object> Cutter_Model;
  engine::Ref<engine::Object> Code_paper_Model;
  engine::Ref<engine::Object> key_Model;
  /// Hammer task done. Starts at its scene value; set once both planks have fallen.
  bool isHammerPicked = false;

  // ---- set in the scene: hiding, family, frames, Morwick ---------------------------------
  /// The player's body, hidden while hiding. Not the object carrying this component.
  engine::Ref<engine::Object> Player;
  /// Leave the hiding place (never hidden by the look ray's clearing).
  engine::Ref<engine::Object> ComeFromBed;
  /// The hide button's control, not pressable while hiding.
  engine::Ref<engine::Button> goUnderbedIntentable;
  /// Screen panels hidden while hiding.
  engine::Ref<engine::Object> hidepanal1;
  engine::Ref<engine::Object> hidepanel2;
  /// Plays while the player hides.
  engine::Ref<engine::AudioSource> underbedSound;
  /// The family members, hidden as each is rescued.
  engine::Ref<engine::Object> family1;
  engine::Ref<engine::Object> family2;
  engine::Ref<engine::Object> family3;
  /// Shown on a rescue.
  engine::Ref<engine::Object> savedText;
  /// Morwick; carries her path follower and her animation controller.
  engine::Ref<engine::Object> MorwickMain;
  /// The noise paths of frames tagged "Frame", "Frame2", "Frame3" and "Frame4".
  engine::Ref<engine::Path> pathContainerSound;
  engine::Ref<engine::Path> pathContainerSound2;
  engine::Ref<engine::Path> pathContainerSound3;
  engine::Ref<engine::Path> pathContainerSound4;
  /// Morwick's main path.
  engine::Ref<engine::Path> pathContainerMainPath;

  // ---- run-time state ---------------------------------------------------------------------
  /// The look ray's result of the current frame.
  engine::RaycastHit hit;
  /// The item kind: of the item last looked at with empty hands (so, while carrying, the
  /// carried item's). At most one is true.
  bool SilverKey = false;
  bool yellowKey = false;
  bool BlueKey = false;
  bool GoldenKey = false;
  bool codePaper = false;
  bool Hammer = false;
  bool Cutter = false;
  /// An item is carried (set and cleared by `PickUp`).
  bool isPickedKey = false;
  /// The item last looked at with empty hands; the drop button drops this one.
  engine::Ref<engine::Object> currentPickedKey;
  /// The lock note: which locked door was last looked at without its key.
  bool SilverDoor_Lock = false;
  bool YellowDoor_Lock = false;
  bool blueDoor_Lock = false;
  bool GOldenDoor_Lock = false;
  /// The wire last selected with the cutter in hand.
  bool isThisRedWire = false;
  bool isThisGreenWire = false;
  /// The nail last looked at.
  bool nail_1 = false;
  bool nail_2 = false;
  bool nail_3 = false;
  bool nail_4 = false;
  /// Nail 1 to 4 has been pulled.
  bool nail_a = false;
  bool nail_b = false;
  bool nail_c = false;
  bool nail_d = false;
  /// Main-door tasks done: golden key used, code paper used, red wire cut.
  bool isGoldenKeyPicked = false;
  bool isCodePapperPicked = false;
  bool isCutterPicked = false;
  /// Furniture requests of the buttons, applied and cleared by the next update.
  bool DoorUnlock = false;
  bool Cabnet_open = false;
  bool Cabnet_open2 = false;
  bool steelAlmari_left = false;
  bool steelAlmari_Right = false;
  bool Drawer_open = false;
  /// The player hides under the bed (read by Morwick).
  bool PlayerisUnderbed = false;
  /// A noise has alerted Morwick; never cleared within a scene run (read by Morwick).
  bool frameSoundGot = false;
  /// Morwick is on a noise path and her hearing is armed (read by Morwick).
  bool detectionCollliderForSound = false;
  /// Hide and leave requests, applied by the next update.
  bool underbed = false;
  bool comefrombed = false;
  /// Every picture frame of the four tags at start, with its wall pose (same index).
  std::vector<engine::Ref<engine::Object>> Frames;
  std::vector<engine::Vec3> Frames_Position_Before;
  std::vector<engine::Quat> Frames_Position_rotation;
  /// The rigid body of the most recently knocked frame.
  engine::Ref<engine::RigidBody> object_rigidbody;

  // ---- buttons ------------------------------------------------------------------------------
  /// Requests the door under the ray to open or close.
  void DoorOpenFuction();
  /// Requests the cabinet of the first kind under the ray to open or close.
  void cabnet_open();
  /// Requests the cabinet of the second kind under the ray to open or close.
  void cabnet_open2();
  /// Requests the almirah's left door under the ray to open or close.
  void steelAlmari_leftOpen();
  /// Requests the almirah's right door under the ray to open or close.
  void steelAlmari_RightOpen();
  /// Requests the drawer under the ray to open or close.
  void Drawer_Open();
  /// Picks up the item under the ray and swaps the pick-up button for the drop button.
  void pickUp_Item_Function();
  /// Drops the carried item.
  void Drop_Item_Funtion();
  /// Uses the carried item: the kind carried decides which main-door task it does.
  void main_Door_Function();
  /// Explains the last locked door looked at and rattles it.
  void DetailsForDoor();
  /// Asks to hide under the bed (applied by the next update).
  void underbedFunction();
  /// Leaves the hiding place; the body comes back in the next update.
  void ComeFrombedFunction();

  // ---- delayed calls and calls from Morwick's side ----------------------------------------
  /// Fails the level (3.5 s after the green wire was cut).
  void LevelFailedForBomb();
  /// Hides the rescue text (Pro mode, 40 s after the start).
  void savedtestDisable();
  /// Puts every knocked frame back on the wall, held again.
  void Reset_Frames_positions();
  /// Sends Morwick back to her main path and disarms her hearing.
  void no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin();
  /// A noise she hears: sends Morwick running along `noise_path` and arms her hearing, as a
  /// knocked-down frame does; nothing while she is already on her way to one.
  void MakeNoise(const engine::Ref<engine::Path>& noise_path);

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_destroy() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_collision_enter(engine::Collision& collision) override;

  static void describe(engine::SchemaBuilder<interactScript>& s);

 private:
  void dispatch();
  void apply_requests();
  void apply_hiding();
  template <class Piece>
  void apply_request(bool& flag, const engine::Ref<engine::Object>& button, void (Piece::*operation)(),
                     std::string_view what);
  /// Shows or hides a presentation object (a button, a model); an empty one is skipped.
  void show(const engine::Ref<engine::Object>& o, bool shown) const;
  void set_description(std::string_view text);
  void hide_context_buttons();
  void set_item_kind(bool interactScript::*kind);
  void set_lock_note(bool interactScript::*note);
  void select_nail(int nail);
  void look_at_item(engine::Object& item, std::string_view description, bool interactScript::*kind);
  void look_at_locked_door(bool interactScript::*key, bool interactScript::*note);
  void look_at_wire(bool red);
  /// A piece of furniture under the ray: its button, and no description.
  void offer_furniture(const engine::Ref<engine::Object>& button);
  /// The first child of the object under the look ray (a bed's hiding view), or nullptr.
  engine::Object* hiding_view_under_ray() const;

  bool goal_reported_ = false;
  /// The view switched on when hiding, switched off when leaving.
  engine::Ref<engine::Object> hiding_view_;
  /// Game time of each frame's last knock (same index as `Frames`), -1 while on the wall.
  std::vector<double> frame_knocked_at_;
};
