/*
 * Adds the component to the render system on enable and takes it out on disable, doing nothing
 * when there is no render system.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(MeshRenderer);

void MeshRenderer::on_enable() {
  if (auto* r = render_system()) r->add(*this);
}
void MeshRenderer::on_disable() {
  if (auto* r = render_system()) r->remove(*this);
}

void MeshRenderer::describe(SchemaBuilder<MeshRenderer>& s) {
  s.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material);
}

}  // namespace engine
