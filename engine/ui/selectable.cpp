/*
 * Resolves which image a selectable tints and which colour its present state gives.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"

namespace engine {

Image* Selectable::graphic() const {
  if (Image* g = target_graphic.get()) return g;
  return object().get_component<Image>();
}

Color Selectable::tint() const {
  // The order is the priority: an element both pressed and highlighted shows pressed_color.
  if (!interactable) return disabled_color;
  if (pressed_) return pressed_color;
  if (highlighted_) return highlighted_color;
  return normal_color;
}

}  // namespace engine
