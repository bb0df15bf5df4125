/*
 * Hides the pointer at the start, then changes it only in frames where back is pressed.
 */
#include "game/save/cursors.h"

#include "engine/data/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_services.h"

MORWICK_COMPONENT(Cursors);

void Cursors::describe(engine::SchemaBuilder<Cursors>& s) { s.field("_OnMenu", &Cursors::_OnMenu).required(); }

void Cursors::on_start() { engine::device().set_pointer_visible(false); }

void Cursors::on_frame() {
  if (!engine::input().back_pressed()) return;
  // Negated because the menu has yet to toggle: a canvas still inactive now is about to open.
  engine::device().set_pointer_visible(!_OnMenu->MenuCanvas->active_self());
}
