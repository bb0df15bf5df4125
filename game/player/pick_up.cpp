/*
 * Moves one item between the world and the player's carry anchor, keeping its parent, body and
 * collider in step with the flags in the shared `interactScript`. Both actions ask `carried_kind`
 * what is held, so the matching flag must already be set when `OnItem_Pikup` runs and must still
 * be set when `OnItem_Drop` begins. With no flag set, a drop does nothing and a pick-up only plays
 * its sound.
 */
#include "game/player/pick_up.h"

#include "engine/data/registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "game/player/interact_script.h"

MORWICK_COMPONENT(PickUp);

namespace {

// The push a dropped item gets along its forward direction, over one physics step.
constexpr float kDropPush = 250;

// Points into the controller and the item, so it is meant to last no longer than the call that
// fills it. `flag` stays null for keys, because four flags share one model and one anchor.
struct CarryKind {
  const engine::Ref<engine::Object>* model = nullptr;
  const engine::Ref<engine::Object>* anchor = nullptr;
  bool is_key = false;
  bool* flag = nullptr;
};

// The first kind whose flag the controller holds: hammer, code paper, cutter, then any key.
bool carried_kind(interactScript& ic, PickUp& item, CarryKind& out) {
  // The order matters when several flags are set: with Hammer and BlueKey both true, the item is
  // treated as the hammer.
  if (ic.Hammer) {
    out = {&ic.hammer_Model, &item.HammerPosition, false, &ic.Hammer};
  } else if (ic.codePaper) {
    out = {&ic.Code_paper_Model, &item.CodePosition, false, &ic.codePaper};
  } else if (ic.Cutter) {
    out = {&ic.Cutter_Model, &item.CutterPosition, false, &ic.Cutter};
  } else if (ic.SilverKey || ic.yellowKey || ic.BlueKey || ic.GoldenKey) {
    out = {&ic.key_Model, &item.Destination, true, nullptr};
  } else {
    return false;
  }
  return true;
}

}  // namespace

void PickUp::describe(engine::SchemaBuilder<PickUp>& s) {
  s.field("Destination", &PickUp::Destination)
      .field("CodePosition", &PickUp::CodePosition)
      .field("HammerPosition", &PickUp::HammerPosition)
      .field("CutterPosition", &PickUp::CutterPosition)
      .field("pickUpSound", &PickUp::pickUpSound)
      .field("dropSound", &PickUp::dropSound)
      .method("OnItem_Pikup", &PickUp::OnItem_Pikup)
      .method("OnItem_Drop", &PickUp::OnItem_Drop);
}

void PickUp::OnItem_Pikup() {
  if (engine::AudioSource* s = optional_ref(pickUpSound)) s->play();
  interactScript& ic = *interactScript::instance;
  CarryKind kind;
  if (!carried_kind(ic, *this, kind)) return;
  if (engine::Object* model = ic.optional_ref(*kind.model)) model->set_active(true);
  object().set_active(false);
  // Without gravity and kinematic, the body is not pulled off the anchor by the simulation.
  if (auto* body = object().get_component<engine::RigidBody>()) {
    body->use_gravity = false;
    body->is_kinematic = true;
  }
  if (auto* box = object().get_component<engine::BoxCollider>()) box->set_enabled(false);
  ic.isPickedKey = true;
  // The anchor of the held kind must be set in the scene; unlike the in-hand model, it is not
  // optional.
  engine::Object& anchor = **kind.anchor;
  engine::Transform& t = transform();
  t.set_parent(&anchor.transform(), true);
  // The anchor's own offset again, below the anchor: where the item rides while carried.
  t.set_local_position(anchor.transform().local_position());
  // The identity as a world rotation: the item is squared to the world's axes at this moment,
  // however the anchor is turned.
  t.set_rotation(engine::Quat(1, 0, 0, 0));
}

void PickUp::OnItem_Drop() {
  interactScript& ic = *interactScript::instance;
  CarryKind kind;
  if (!carried_kind(ic, *this, kind)) return;
  if (engine::Object* model = ic.optional_ref(*kind.model)) model->set_active(false);
  object().set_active(true);
  // Keys must be told apart first, since their `flag` is null. Which of the four is held is not
  // recorded, so all are cleared.
  if (kind.is_key) {
    ic.SilverKey = ic.yellowKey = ic.BlueKey = ic.GoldenKey = false;
  } else {
    *kind.flag = false;
  }
  if (auto* box = object().get_component<engine::BoxCollider>()) box->set_enabled(true);
  engine::Transform& t = transform();
  t.set_parent(nullptr, true);
  if (engine::AudioSource* s = optional_ref(dropSound)) s->play();
  auto* body = object().get_component<engine::RigidBody>();
  if (body) {
    // A kinematic body does not respond to forces, so this has to come before the push below.
    body->is_kinematic = false;
    body->use_gravity = true;
  }
  ic.isPickedKey = false;
  if (body) body->add_force(t.forward() * kDropPush, engine::ForceMode::Force);
  if (engine::Object* drop = ic.optional_ref(ic.Drop_Item_Hand)) drop->set_active(false);
  ic.SilverKey = ic.BlueKey = ic.yellowKey = false;
}
