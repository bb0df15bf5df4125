/*
 * Turns hinged doors toward the angle of their open flag, over several frames in on_frame or in
 * one step in settle_at_once.
 */
#include "game/player/door_new.h"

#include "engine/core/transform.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DoorNew);

void HingedDoor::on_frame() { settle_hinge(tilted_, doorOpenAngel, doorCloseAngel); }

// Sets only the pose and leaves the flag alone, so on_frame afterwards aims at the same angle.
void HingedDoor::settle_at_once() {
  const float angle = open ? doorOpenAngel : doorCloseAngel;
  transform().set_local_rotation(hinge_pose(tilted_, angle));
}

void DoorNew::describe(engine::SchemaBuilder<DoorNew>& s) {
  describe_door(s);
  s.method("changeDoorState", &DoorNew::changeDoorState);
}

void DoorNew::changeDoorState() { toggle(doorSound); }
