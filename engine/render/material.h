#pragma once
/// How a surface looks: its colour, the light it gives off itself (emission), how glossy it is,
/// and an optional pattern drawn in the shader from the surface's position, so walls, floors
/// and furniture need no textures: Wood (grain along x), Wallpaper (stripes with a damask dot),
/// Floor (planks), Tiles (checked tiles). `pattern_color` is the pattern's second colour and
/// `pattern_scale` its size in metres.

#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

enum class Pattern { None, Wood, Wallpaper, Floor, Tiles };
MORWICK_ENUM_NAMES(Pattern, "None", "Wood", "Wallpaper", "Floor", "Tiles")

struct Material {
  static constexpr std::string_view kTypeName = "Material";
  /// Scene files define materials once in a "materials" section and name them.
  static constexpr std::string_view kNamedIn = "materials";
  Color color{0.8f, 0.8f, 0.8f, 1};
  Color emission{0, 0, 0, 1};
  float specular = 0.2f;
  Pattern pattern = Pattern::None;
  Color pattern_color{0.4f, 0.3f, 0.2f, 1};
  float pattern_scale = 1;

  static void describe(SchemaBuilder<Material>& s) {
    s.field("color", &Material::color)
        .field("emission", &Material::emission)
        .field("specular", &Material::specular)
        .field("pattern", &Material::pattern)
        .field("pattern_color", &Material::pattern_color)
        .field("pattern_scale", &Material::pattern_scale);
  }
};

}  // namespace engine
