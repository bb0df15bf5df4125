#include "game/player/interact_script.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(interactScript);

engine::Ref<interactScript> interactScript::instance;

void interactScript::describe(engine::SchemaBuilder<interactScript>& s) {
  s.field("rayDistance", &interactScript::rayDistance)
      .field("CameraRaycastt", &interactScript::CameraRaycastt)
      .field("Playerlayer", &interactScript::Playerlayer)
      .field("m_GamemanagerController", &interactScript::m_GamemanagerController)
      .field("Description", &interactScript::Description)
      .field("handImage", &interactScript::handImage)
      .field("GoUnderBed", &interactScript::GoUnderBed)
      .field("pickup_Item_Hand", &interactScript::pickup_Item_Hand)
      .field("Drop_Item_Hand", &interactScript::Drop_Item_Hand)
      .field("Cabnet_Item_Hand", &interactScript::Cabnet_Item_Hand)
      .field("Cabnet_Item_Hand2", &interactScript::Cabnet_Item_Hand2)
      .field("Drawer_Item_Hand", &interactScript::Drawer_Item_Hand)
      .field("SteelALmari_LeftHand", &interactScript::SteelALmari_LeftHand)
      .field("SteelALmari_RightHand", &interactScript::SteelALmari_RightHand)
      .field("OpenMainDoorButton", &interactScript::OpenMainDoorButton)
      .field("lockDoorButton", &interactScript::lockDoorButton)
      .field("DoorLockSound", &interactScript::DoorLockSound)
      .field("Nail1", &interactScript::Nail1)
      .field("Nail2", &interactScript::Nail2)
      .field("Nail3", &interactScript::Nail3)
      .field("Nail4", &interactScript::Nail4)
      .field("woodPlank_1", &interactScript::woodPlank_1)
      .field("woodPlank_2", &interactScript::woodPlank_2)
      .field("CodeBOokMachine", &interactScript::CodeBOokMachine)
      .field("RedWire", &interactScript::RedWire)
      .field("Bomb", &interactScript::Bomb)
      .field("hammer_Model", &interactScript::hammer_Model)
      .field("Cutter_Model", &interactScript::Cutter_Model)
      .field("Code_paper_Model", &interactScript::Code_paper_Model)
      .field("key_Model", &interactScript::key_Model)
      .field("isHammerPicked", &interactScript::isHammerPicked)
      .field("Player", &interactScript::Player)
      .field("ComeFromBed", &interactScript::ComeFromBed)
      .field("goUnderbedIntentable", &interactScript::goUnderbedIntentable)
      .field("hidepanal1", &interactScript::hidepanal1)
      .field("hidepanel2", &interactScript::hidepanel2)
      .field("underbedSound", &interactScript::underbedSound)
      .field("family1", &interactScript::family1)
      .field("family2", &interactScript::family2)
      .field("family3", &interactScript::family3)
      .field("savedText", &interactScript::savedText)
      .field("MorwickMain", &interactScript::MorwickMain)
      .field("pathContainerSound", &interactScript::pathContainerSound)
      .field("pathContainerSound2", &interactScript::pathContainerSound2)
      .field("pathContainerSound3", &interactScript::pathContainerSound3)
      .field("pathContainerSound4", &interactScript::pathContainerSound4)
      .field("pathContainerMainPath", &interactScript::pathContainerMainPath)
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

void interactScript::on_create() { instance = this; }
void interactScript::on_start() {}
void interactScript::on_frame() {}
void interactScript::on_destroy() {
  if (instance.get() == this) instance = nullptr;
}
void interactScript::on_trigger_enter(engine::Collider&) {}
void interactScript::on_collision_enter(engine::Collision&) {}

void interactScript::DoorOpenFuction() { DoorUnlock = true; }
void interactScript::cabnet_open() { Cabnet_open = true; }
void interactScript::cabnet_open2() { Cabnet_open2 = true; }
void interactScript::steelAlmari_leftOpen() { steelAlmari_left = true; }
void interactScript::steelAlmari_RightOpen() { steelAlmari_Right = true; }
void interactScript::Drawer_Open() { Drawer_open = true; }
void interactScript::pickUp_Item_Function() {}
void interactScript::Drop_Item_Funtion() {}
void interactScript::main_Door_Function() {}
void interactScript::DetailsForDoor() {}
void interactScript::underbedFunction() {}
void interactScript::ComeFrombedFunction() {}
void interactScript::LevelFailedForBomb() {}
void interactScript::savedtestDisable() {}
void interactScript::Reset_Frames_positions() {}
void interactScript::no_Player_Availble_Back_To_Main_Waypoint_From_SOund_aypoin() {}
