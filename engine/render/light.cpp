/*
 * Registers a light with the render system while it is enabled; with no render system, both hooks
 * do nothing.
 */
#include "engine/render/light.h"

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Light);

void Light::on_enable() {
  if (auto* r = render_system()) r->add(*this);
}
void Light::on_disable() {
  if (auto* r = render_system()) r->remove(*this);
}

void Light::describe(SchemaBuilder<Light>& s) {
  // The schema's name for the type member is "kind", so data must use that key.
  s.field("kind", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spot_angle", &Light::spot_angle);
}

}  // namespace engine
