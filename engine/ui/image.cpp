/*
 * Holds an image's fill within 0..1 and picks the sprite to show, the override winning over the
 * normal one when it resolves.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Image);

void Image::set_fill_amount(float amount) {
  fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

const Sprite* Image::active_sprite() const {
  if (const Sprite* s = override_sprite.get()) return s;
  return sprite.get();
}

void Image::describe(SchemaBuilder<Image>& s) {
  describe_graphic(s);
  // `fill_amount` is described through its setter, unlike the plain fields, so 1.5 read from data
  // is stored as 1 and NaN as 0.
  s.field("sprite", &Image::sprite)
      .field("override_sprite", &Image::override_sprite)
      .field("fill_method", &Image::fill_method)
      .field("fill_origin", &Image::fill_origin)
      .field("fill_clockwise", &Image::fill_clockwise)
      .field("preserve_aspect", &Image::preserve_aspect)
      .property<float>(
          "fill_amount", [](const Image& i) { return i.fill_amount(); },
          [](Image& i, float v) { i.set_fill_amount(v); });
}

}  // namespace engine
