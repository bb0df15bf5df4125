/*
 * Gathers the live cameras, meshes, lights and emitters of a world into one `RenderFrame` and
 * hands it to a renderer made on first need. `build_frame` works in a fixed order: draws come
 * before cameras, since each pass stores indices into them, and cameras before lights, since
 * lights are ranked from the first camera's position. `render` and `screenshot` share that path,
 * the reused `frame_` and the warm-up flag, which `scene_loaded` raises again. Size and scale set
 * before the renderer exists are kept here and applied when it is made.
 */
#include "engine/render/render_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/device.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/wall_culling.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

/// The six planes of a view-projection matrix (inside: dot(plane, (p, 1)) >= 0).
std::array<Vec4, 6> frustum_planes(const Mat4& m) {
  // glm matrices are indexed by column first, so each row is gathered across the four columns.
  const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]},
      r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  // A point is in view when -w <= x <= w, and likewise for y and z; x >= -w is row 3 plus row 0 >=
  // 0, which gives the first plane.
  std::array<Vec4, 6> p{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // With normals of length 1 the plane test yields a distance in world units, which can be
  // compared with a sphere's radius.
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

// A sphere round an unevenly scaled mesh must grow by the largest axis: radius 0.5 under scale (1,
// 3, 1) needs 1.5.
float max_axis_scale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}
}  // namespace

RenderSystem* render_system() { return World::has_current() ? World::current().find_system<RenderSystem>() : nullptr; }

RenderSystem::RenderSystem(RendererFactory factory, Vec2 size) : factory_(std::move(factory)), size_(size) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::add(Camera& c) { cameras_.add(c); }
void RenderSystem::remove(Camera& c) { cameras_.remove(c); }
void RenderSystem::add(Light& l) { lights_.add(l); }
void RenderSystem::remove(Light& l) { lights_.remove(l); }
void RenderSystem::add(MeshView& m) { meshes_.add(m); }
void RenderSystem::remove(MeshView& m) { meshes_.remove(m); }
void RenderSystem::add(ParticleEmitter& p) { particles_.add(p); }
void RenderSystem::remove(ParticleEmitter& p) { particles_.remove(p); }

void RenderSystem::set_size(Vec2 size) {
  if (size.x < 1 || size.y < 1) return;
  size_ = size;
  if (renderer_) renderer_->resize(size);
}

void RenderSystem::set_brightness(float brightness) {
  // NaN would pass through a clamp unchanged, so any value that is not finite becomes the neutral
  // 1.
  brightness_ = std::isfinite(brightness) ? std::clamp(brightness, 0.5f, 1.5f) : 1.0f;
}

void RenderSystem::set_scene_scale(float scale) {
  scene_scale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
  AdaptiveScale::Settings s = adaptive_scale_.settings();
  s.highest = scene_scale_;
  // The lower limit comes down with the upper one so the range stays ordered: a scale of 0.4
  // against a lowest of 0.5 makes both 0.4.
  s.lowest = std::min(s.lowest, scene_scale_);
  adaptive_scale_ = AdaptiveScale(s);
  if (renderer_) renderer_->set_scene_scale(drawn_scale());
}

void RenderSystem::set_adaptive_scale(bool on) {
  if (on == adaptive_) return;
  adaptive_ = on;
  adaptive_scale_.reset();
  if (renderer_) renderer_->set_scene_scale(drawn_scale());
}

Renderer* RenderSystem::renderer() {
  // A failed factory is not tried again, or every frame would repeat the attempt and the log line.
  if (!renderer_ && !factory_failed_ && factory_) {
    renderer_ = factory_();
    if (!renderer_) {
      factory_failed_ = true;
      log_error("render: no renderer could be made, so nothing is drawn");
    } else {
      if (renderer_->size() != size_) renderer_->resize(size_);
      renderer_->set_scene_scale(drawn_scale());
    }
  }
  return renderer_.get();
}

void RenderSystem::build_frame(World& world, RenderFrame& out) {
  out.size = size_;
  // `out` is usually the frame of last time, so its lists must be emptied before anything is
  // appended.
  out.passes.clear();
  out.draws.clear();
  out.lights.clear();
  out.particles.clear();
  out.lines.clear();
  out.environment = environment_;
  out.brightness = brightness_;

  meshes_.snapshot(meshes_walk_);
  for (const auto& r : meshes_walk_)
    if (const MeshView* m = r.get(); m && m->is_live())
      out.draws.push_back({m->mesh, m->transform().world_matrix(), m->material});

  std::vector<const Camera*> cams;
  cameras_.snapshot(cameras_walk_);
  for (const auto& r : cameras_walk_)
    if (const Camera* c = r.get(); c && c->is_live()) cams.push_back(c);
  Vec2 shake(0);
  for (System* system : world.systems_in_order())
    if (const auto* device = dynamic_cast<const Device*>(system)) shake = device->screen_shake();
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The lights are chosen for the first camera, drawn or not (see below).
  const Vec3 eye = cams.empty() ? Vec3(0) : cams.front()->transform().position();
  // Viewports are shares of the frame: x 0.5 and width 0.5 at 1280 pixels give 640 and 640. The
  // floor of one pixel keeps the aspect ratio and the shake from dividing by zero.
  auto viewport_of = [&](const Camera* c) {
    return Vec4(c->viewport.x * size_.x, c->viewport.y * size_.y, std::max(c->viewport.z * size_.x, 1.0f),
                std::max(c->viewport.w * size_.y, 1.0f));
  };
  // A camera whose whole view a later one clears and draws over (the death camera over the
  // player's, when Morwick has him) would only be drawn to be painted over: it is left out.
  auto hidden = [&](size_t i) {
    const Vec4 a = viewport_of(cams[i]);
    for (size_t j = i + 1; j < cams.size(); ++j) {
      const Vec4 b = viewport_of(cams[j]);
      // One later camera must cover the whole rectangle alone, equal edges included; two that
      // cover half each do not hide it.
      if (cams[j]->clear == ClearMode::Color && b.x <= a.x && b.y <= a.y && b.x + b.z >= a.x + a.z &&
          b.y + b.w >= a.y + a.w)
        return true;
    }
    return false;
  };
  for (size_t ci = 0; ci < cams.size(); ++ci) {
    if (hidden(ci)) continue;
    const Camera* c = cams[ci];
    CameraPass pass;
    pass.viewport = viewport_of(c);
    pass.view = c->view_matrix();
    pass.projection = c->projection_matrix(pass.viewport.z / pass.viewport.w);
    if (shake != Vec2(0)) {
      // A device that cannot vibrate shakes the picture: a shift in pixels, after projection.
      const Vec2 ndc = 2.0f * shake / Vec2(pass.viewport.z, pass.viewport.w);
      // Clip space is 2 wide, so 8 pixels of 1280 are 0.0125. Translating on the left adds that
      // times w, which the divide by w turns into the same shift at every depth. Both culling
      // steps below use this shaken projection, so they agree with the picture drawn.
      pass.projection = glm::translate(Mat4(1.0f), Vec3(ndc, 0)) * pass.projection;
    }
    pass.position = c->transform().position();
    pass.background = c->background;
    pass.clear = c->clear;
    const auto planes = frustum_planes(pass.projection * pass.view);
    for (uint32_t i = 0; i < out.draws.size(); ++i) {
      const DrawItem& d = out.draws[i];
      const Vec4 centre = d.model[3];
      const float radius = mesh_of(d.mesh).radius * max_axis_scale(d.model);
      // The sphere is out once its centre lies more than its radius beyond one plane: with radius
      // 1, -1.5 is culled and -0.5 kept. Near the frustum's corners this may keep a draw that is
      // just outside, never the reverse.
      bool inside = true;
      for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), Vec3(centre)) + p.w < -radius) {
          inside = false;
          break;
        }
      if (inside) pass.visible.push_back(i);
    }
    // What the walls in view hide (a room behind a shut wall or door) is not drawn at all.
    WallCulling::cull(out.draws, pass.projection * pass.view, pass.position, pass.visible);
    out.passes.push_back(std::move(pass));
  }

  // The lights that matter most: every directional one, then the nearest to the first camera.
  std::vector<std::pair<float, LightItem>> lights;
  lights_.snapshot(lights_walk_);
  for (const auto& r : lights_walk_) {
    const Light* l = r.get();
    if (!l || !l->is_live() || l->intensity <= 0) continue;
    const Transform& t = l->transform();
    // `spot_angle` is the full cone. For 60 degrees the half angle is 30, and the two cosines
    // passed on are those of 30 and 22.5 degrees, about 0.866 and 0.924.
    const float half = glm::radians(std::clamp(l->spot_angle, 1.0f, 179.0f)) * 0.5f;
    LightItem item{l->type, t.position(), glm::normalize(t.forward()),
                   Vec3(l->color.r, l->color.g, l->color.b) * l->intensity, std::max(l->range, 0.01f),
                   std::cos(half), std::cos(half * 0.75f)};
    // Point and spot lights score by how far the eye is outside their range: range 10 at distance
    // 12 scores 2, behind range 3 at distance 4 with 1. Lights that reach the eye tie at 0 and
    // keep list order; directional ones sort first with -1.
    const float score = l->type == LightType::Directional ? -1.0f : std::max(0.0f, glm::distance(eye, item.position) - item.range);
    lights.emplace_back(score, item);
  }
  std::stable_sort(lights.begin(), lights.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < lights.size() && i < static_cast<size_t>(kMaxLights); ++i) out.lights.push_back(lights[i].second);

  particles_.snapshot(particles_walk_);
  for (const auto& r : particles_walk_) {
    const ParticleEmitter* p = r.get();
    if (!p || !p->is_live()) continue;
    for (const Particle& q : p->particles())
      out.particles.push_back({q.position, q.size, q.rotation, {q.color.r, q.color.g, q.color.b, q.color.a}, p->additive});
  }

  if (debug_lines_) {
    for (System* s : world.systems_in_order())
      if (const auto* src = dynamic_cast<const DebugDrawSource*>(s)) src->debug_lines(out.lines);
    // Components may be sources too (markers a scene places); only live ones draw.
    world.each_object([&out](Object& o) {
      if (!o.active_in_hierarchy()) return;
      for (size_t i = 0; i < o.component_count(); ++i) {
        const Component& c = o.component(i);
        if (!c.is_live()) continue;
        if (const auto* src = dynamic_cast<const DebugDrawSource*>(&c)) src->debug_lines(out.lines);
      }
    });
  }

  out.clear_color = Color::black();
  out.ui.clear();
  if (UiSystem* ui = world.find_system<UiSystem>()) {
    // The UI must have the frame's size before its draw list is built, or it would be laid out for
    // the old one.
    if (ui->screen_size() != size_) ui->set_screen_size(size_);
    // The font is null while no renderer has been made; `build_frame` does not make one itself.
    ui->build_draw_list(world, renderer_ ? renderer_->font() : nullptr, out.ui);
  }
}

bool RenderSystem::screenshot(World& world, const std::string& path, std::string& error) {
  Renderer* r = renderer();
  if (!r) {
    error = "no renderer could be made on this machine (see the log)";
    return false;
  }
  build_frame(world, frame_);
  // Reading the flag also clears it, so warm-up runs once per loaded scene, in whichever of
  // `screenshot` and `render` comes first.
  if (std::exchange(warm_up_, false)) r->warm_up(frame_);
  r->draw(frame_);
  return r->save_png(path, error);
}

void RenderSystem::update(World&, float delta) {
  particles_.snapshot(particles_walk_);
  for (const auto& r : particles_walk_)
    if (ParticleEmitter* p = r.get(); p && p->is_live()) p->simulate(delta);
  if (input().key_down(Key::F3)) debug_lines_ = !debug_lines_;
}

void RenderSystem::render(World& world) {
  Renderer* r = renderer();
  if (!r) return;
  const auto start = std::chrono::steady_clock::now();
  build_frame(world, frame_);
  if (std::exchange(warm_up_, false)) r->warm_up(frame_);
  r->draw(frame_);
  if (adaptive_) {
    // The frame's own work, without the wait for the display that a window adds.
    r->finish();
    const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    const float before = adaptive_scale_.scale();
    // This frame is already drawn, so a changed scale takes effect from the next one.
    if (adaptive_scale_.add_frame(ms) != before) {
      r->set_scene_scale(adaptive_scale_.scale());
      log_info("render: the 3D view is drawn at {} % of the window now, to hold 60 frames a second",
               static_cast<int>(std::lround(adaptive_scale_.scale() * 100)));
    }
  }
  r->present();
}

void RenderSystem::scene_loaded(World&, Scene& scene) {
  warm_up_ = true;
  // Reset first, so a scene without an environment section gets the defaults rather than the
  // previous scene's.
  environment_ = {};
  if (const nlohmann::json* section = scene.section("environment")) {
    WorldReadContext ctx;
    ctx.file = scene.name();
    ctx.base_path = "/environment";
    environment_ = read_environment(*section, ctx);
    for (const Problem& p : ctx.problems) log_error(p.text());
  }
}

bool save_screenshot(World& world, const std::string& path, std::string& error) {
  RenderSystem* r = world.find_system<RenderSystem>();
  if (!r) {
    error = "no render system is installed";
    return false;
  }
  return r->screenshot(world, path, error);
}

}  // namespace engine
