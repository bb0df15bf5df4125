/*
 * Adds a white wire box that follows its object's position but not its rotation or scale.
 */
#include "game/enemy/draw_gizmos.h"

#include "engine/core/transform.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DrawGizmos);

void DrawGizmos::debug_lines(std::vector<engine::DebugLine>& out) const {
  engine::append_wire_box(out, transform().position(), {1, 1, 1}, engine::Color::white());
}
