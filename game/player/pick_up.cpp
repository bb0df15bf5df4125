#include "game/player/pick_up.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(PickUp);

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

void PickUp::OnItem_Pikup() {}
void PickUp::OnItem_Drop() {}
