/*
 * Registers both cabinet door types and leaves their toggling and hinge movement to the shared
 * base piece.
 */
#include "game/player/cabnet_open.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(CabnetOpen);
MORWICK_COMPONENT(cabnetOpen2);

void CabinetDoor::changeCabnetState() { toggle(doorSound); }

void CabinetDoor::on_frame() { settle_hinge(true, CabnetOpenAngel, CabnetCloseAngel); }
