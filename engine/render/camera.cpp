/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and
 * combines the two to map points between world and screen. Enabled cameras also enter a
 * process-wide list and the render system. The search for the main camera reads that list instead
 * of walking the scene, so a camera must leave it when disabled or a stale pointer would remain.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

MORWICK_ENGINE_COMPONENT(Camera);

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  // Only position and rotation go in, so a scaled object does not stretch the view.
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projection_matrix(float aspect) const {
  aspect = std::max(aspect, 1e-4f);
  // Perspective needs a near plane above zero and a far plane beyond it; the clamps keep the
  // matrix finite whatever the fields hold.
  const float near_plane = std::max(near_clip, 1e-4f);
  const float far_plane = std::max(far_clip, near_plane + 1e-3f);
  if (projection == Projection::Orthographic) {
    const float h = std::max(orthographic_size, 1e-4f);
    // Takes near_clip unclamped, since an orthographic volume may begin at or behind the camera;
    // far_plane still lies beyond it.
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_plane);
  }
  const float fov = glm::radians(std::clamp(field_of_view, 1.0f, 179.0f));
  return glm::perspectiveLH_NO(fov, aspect, near_plane, far_plane);
}

Vec4 Camera::pixel_viewport(Vec2 screen) const {
  // Width and height are at least one pixel, so the callers can divide by them even when the
  // screen or viewport is empty.
  return {viewport.x * screen.x, viewport.y * screen.y, std::max(viewport.z * screen.x, 1.0f),
          std::max(viewport.w * screen.y, 1.0f)};
}

Vec3 Camera::world_to_screen(Vec3 world, Vec2 screen) const {
  const Vec4 vp = pixel_viewport(screen);
  const Vec4 view = view_matrix() * Vec4(world, 1);
  const Vec4 clip = projection_matrix(vp.z / vp.w) * view;
  // In perspective, w is the depth in front of the camera: it is 0 in the camera's own plane,
  // where the divide is skipped.
  const Vec3 ndc = clip.w != 0 ? Vec3(clip) / clip.w : Vec3(clip);
  // Maps -1..1 onto the viewport: ndc.x = 0 with vp.x = 100 and vp.z = 800 gives 100 + 0.5 * 800 =
  // 500.
  return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.z, vp.y + (ndc.y * 0.5f + 0.5f) * vp.w, view.z};
}

CameraRay Camera::screen_point_to_ray(Vec2 point, Vec2 screen) const {
  const Vec4 vp = pixel_viewport(screen);
  const Vec2 ndc{(point.x - vp.x) / vp.z * 2 - 1, (point.y - vp.y) / vp.w * 2 - 1};
  const Mat4 inverse = glm::inverse(projection_matrix(vp.z / vp.w) * view_matrix());
  // Depths -1 and 1 are the near and far planes of the _NO projections, so the ray starts on the
  // near plane rather than at the camera's position.
  Vec4 a = inverse * Vec4(ndc, -1, 1), b = inverse * Vec4(ndc, 1, 1);
  a /= a.w;
  b /= b.w;
  return {Vec3(a), glm::normalize(Vec3(b - a))};
}

namespace {
// The live cameras of every world, in the order they came to life: the main camera is asked
// for several times a frame, and a walk of the scene for it cost a quarter of the frame.
std::vector<Camera*>& live_cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
// Two components of one object: which is listed first.
bool comes_first(const Object& o, const Component& a, const Component& b) {
  for (size_t i = 0; i < o.component_count(); ++i) {
    if (&o.component(i) == &a) return true;
    if (&o.component(i) == &b) return false;
  }
  return false;
}
}  // namespace

Camera* Camera::main() {
  if (!World::has_current()) return nullptr;
  const World& world = World::current();
  Camera* found = nullptr;
  // Stays empty until a second tagged camera turns up, so a lone one needs no order key.
  std::vector<size_t> found_order;
  for (Camera* c : live_cameras()) {
    if (&c->world() != &world || !c->object().compare_tag("MainCamera")) continue;
    if (!found) {
      found = c;
      continue;
    }
    // More than one: the first in scene order, as a walk of the scene would find it.
    if (found_order.empty()) found_order = world.scene_order_key(found->object());
    std::vector<size_t> order = world.scene_order_key(c->object());
    // Equal keys mean both cameras sit on one object, where component order decides.
    if (order < found_order || (order == found_order && comes_first(c->object(), *c, *found))) {
      found = c;
      found_order = std::move(order);
    }
  }
  return found;
}

void Camera::on_enable() {
  live_cameras().push_back(this);
  if (auto* r = render_system()) r->add(*this);
}
void Camera::on_disable() {
  std::erase(live_cameras(), this);
  if (auto* r = render_system()) r->remove(*this);
}

void Camera::describe(SchemaBuilder<Camera>& s) {
  s.field("projection", &Camera::projection)
      .field("field_of_view", &Camera::field_of_view)
      .field("orthographic_size", &Camera::orthographic_size)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("background", &Camera::background)
      .field("clear", &Camera::clear)
      .field("depth", &Camera::depth)
      .field("viewport", &Camera::viewport);
}

}  // namespace engine
