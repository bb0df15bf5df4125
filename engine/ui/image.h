#pragma once
/// An image: a sprite (or a plain rectangle without one) tinted by its colour. A filled image
/// shows only a part of itself: `fill_amount` 0..1 (clamped) of its width (Horizontal), its
/// height (Vertical) or its turn about the centre (Radial). `override_sprite`, when set, is
/// drawn in place of `sprite` (toggle buttons swap icons that way).

#include "engine/core/asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };
MORWICK_ENUM_NAMES(FillMethod, "None", "Horizontal", "Vertical", "Radial")

class Image final : public UiGraphic {
 public:
  AssetRef<Sprite> sprite;
  AssetRef<Sprite> override_sprite;
  FillMethod fill_method = FillMethod::None;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  /// Radial fills turn clockwise (else counter-clockwise).
  bool fill_clockwise = true;
  /// Keep the sprite's proportions inside the element's rectangle.
  bool preserve_aspect = false;

  float fill_amount() const { return fill_amount_; }
  /// Sets the fill, clamped to 0..1 (a battery above 100 % stays full).
  void set_fill_amount(float amount);
  /// The sprite drawn: `override_sprite` when set, else `sprite` (nullptr: a plain rectangle).
  const Sprite* active_sprite() const;

  static void describe(SchemaBuilder<Image>& s);

 private:
  float fill_amount_ = 1;
};

}  // namespace engine
