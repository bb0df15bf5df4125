#include "game/player/door_new.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(DoorNew);

void HingedDoor::on_frame() {
  const float angle = open ? doorOpenAngel : doorCloseAngel;
  settle_rotation(tilted_ ? cabinet_pose(angle) : engine::quat_from_euler({0, angle, 0}));
}

void DoorNew::describe(engine::SchemaBuilder<DoorNew>& s) {
  describe_door(s);
  s.method("changeDoorState", &DoorNew::changeDoorState);
}

void DoorNew::changeDoorState() { toggle(doorSound); }
