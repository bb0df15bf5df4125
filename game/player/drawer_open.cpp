/*
 * Moves a drawer each frame from its present local position toward the end position that belongs
 * to its open flag.
 */
#include "game/player/drawer_open.h"

#include "engine/core/transform.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DrawerOpen);

void DrawerOpen::describe(engine::SchemaBuilder<DrawerOpen>& s) {
  describe_piece(s);
  s.field("DrawerOpenAngel", &DrawerOpen::DrawerOpenAngel)
      .field("DrawerCloseAngel", &DrawerOpen::DrawerCloseAngel)
      .field("y_Value", &DrawerOpen::y_Value)
      .field("z_Value", &DrawerOpen::z_Value)
      .field("DrawerSound", &DrawerOpen::DrawerSound).optional()
      .state("current_pos", &DrawerOpen::current_pos)
      .state("endMarker", &DrawerOpen::endMarker)
      .method("changeDrawerState", &DrawerOpen::changeDrawerState);
}

void DrawerOpen::changeDrawerState() { toggle(DrawerSound); }

void DrawerOpen::on_frame() {
  current_pos = transform().local_position();
  // Rebuilt every frame from the flag, so a toggle halfway turns the drawer round from where it
  // stands.
  endMarker = {open ? DrawerOpenAngel : DrawerCloseAngel, y_Value, z_Value};
  // The start point is this frame's position, so the fraction applies to the remaining way: 0.25
  // covers a quarter of what is left.
  transform().set_local_position(engine::slerp(current_pos, endMarker, settle_fraction()));
}
