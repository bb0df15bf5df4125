#pragma once
/// A camera: perspective (vertical field of view in degrees) or orthographic (`size` is half
/// the view's height in metres), clip planes, what it clears to, and where on the screen it
/// draws (`viewport`: x, y, width, height as fractions). Every enabled camera in an active
/// object draws, lowest `depth` first, but for one a later camera wholly paints over (it
/// clears colour over all of the earlier one's viewport); the main camera is the first enabled
/// one tagged "MainCamera". Switching cameras is switching them (or their objects) on and off.
/// Cameras look along their object's forward axis (+z), y up.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

enum class Projection { Perspective, Orthographic };
MORWICK_ENUM_NAMES(Projection, "Perspective", "Orthographic")
enum class ClearMode { Color, Depth, Nothing };
MORWICK_ENUM_NAMES(ClearMode, "Color", "Depth", "Nothing")

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  ///< unit length
};

class Camera final : public Component {
 public:
  Projection projection = Projection::Perspective;
  float field_of_view = 60;
  float orthographic_size = 5;
  float near_clip = 0.1f;
  float far_clip = 200;
  Color background{0.02f, 0.02f, 0.03f, 1};
  ClearMode clear = ClearMode::Color;
  int depth = 0;
  Vec4 viewport{0, 0, 1, 1};

  /// World to view (the camera at the origin looking along +z).
  Mat4 view_matrix() const;
  /// View to clip space for a viewport of `aspect` = width / height.
  Mat4 projection_matrix(float aspect) const;
  /// A point of the world on a screen of `screen` pixels: x, y in pixels (origin bottom left),
  /// z the distance in front of the camera (negative: behind it).
  Vec3 world_to_screen(Vec3 world, Vec2 screen) const;
  /// The ray from the camera through a screen point (pixels, origin bottom left).
  CameraRay screen_point_to_ray(Vec2 point, Vec2 screen) const;

  /// The first enabled camera tagged "MainCamera" in an active object, or nullptr.
  static Camera* main();

  void on_enable() override;
  void on_disable() override;
  static void describe(SchemaBuilder<Camera>& s);

 private:
  Vec4 pixel_viewport(Vec2 screen) const;
};

}  // namespace engine
