/*
 * Registers both almirah doors and defines their shared button action, a toggle with `doorSound`.
 */
#include "game/player/steel_almari.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(SteelAlmari);
MORWICK_COMPONENT(steelAlmariRight);

void AlmirahDoor::ChangeDoorState() { toggle(doorSound); }
