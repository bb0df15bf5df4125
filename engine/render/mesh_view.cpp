/*
 * Enters the component with the render system while it is enabled, if there is one.
 */
#include "engine/render/mesh_view.h"

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(MeshView);

namespace {
// Set at namespace scope so that Material is registered during static initialisation.
[[maybe_unused]] const bool kMaterialsNamed = register_named_record_type<Material>();
}  // namespace

void MeshView::on_enable() {
  if (auto* r = render_system()) r->add(*this);
}
void MeshView::on_disable() {
  if (auto* r = render_system()) r->remove(*this);
}

void MeshView::describe(SchemaBuilder<MeshView>& s) {
  s.field("mesh", &MeshView::mesh).field("material", &MeshView::material);
}

}  // namespace engine
