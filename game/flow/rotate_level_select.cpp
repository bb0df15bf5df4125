#include "game/flow/rotate_level_select.h"

#include "engine/core/transform.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(rotateLevelSelect);

// Per frame, not per second: a faster display turns it faster.
void rotateLevelSelect::on_frame() { transform().rotate({0, 1, 0}); }
