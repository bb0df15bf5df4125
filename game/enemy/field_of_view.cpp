/*
 * Publishes the radius that `EnemyController` reads through `instance` every frame; the object
 * created last holds `instance`.
 */
#include "game/enemy/field_of_view.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(FieldOfView);

engine::Ref<FieldOfView> FieldOfView::instance;

void FieldOfView::on_create() { instance = this; }

void FieldOfView::describe(engine::SchemaBuilder<FieldOfView>& s) { s.field("viewRadius", &FieldOfView::viewRadius); }
