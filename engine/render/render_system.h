#pragma once
/// The renderer's side of the frame. It keeps the cameras, lights, meshes and particle
/// systems that are enabled, moves particles on game time (step 7), toggles debug lines on F3,
/// and in step 9 gathers a `RenderFrame` (culled per camera, the nearest lights, the UI's
/// triangles) for its renderer backend. A headless run makes its renderer only when a
/// screenshot is asked for, through the factory it was given.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref_list.h"
#include "engine/core/system.h"
#include "engine/render/adaptive_scale.h"
#include "engine/render/environment.h"
#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;
class Light;
class MeshView;
class ParticleEmitter;

/// Makes the renderer when first needed; may return nullptr (no GL here), which is logged.
using RendererFactory = std::function<std::unique_ptr<Renderer>()>;

class RenderSystem final : public System {
 public:
  explicit RenderSystem(RendererFactory factory, Vec2 size = {1280, 720});
  ~RenderSystem() override;

  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(MeshView& m);
  void remove(MeshView& m);
  void add(ParticleEmitter& p);
  void remove(ParticleEmitter& p);

  /// The size frames are drawn at (the window, or the offscreen image).
  Vec2 size() const { return size_; }
  void set_size(Vec2 size);

  const Environment& environment() const { return environment_; }
  void set_environment(const Environment& env) { environment_ = env; }

  /// The 3D view's resolution as a share of the frame's (1: full; the UI is always full); with
  /// the adaptive scale on, the most it is drawn at.
  float scene_scale() const { return scene_scale_; }
  void set_scene_scale(float scale);

  /// While on, each drawn frame is timed and the 3D view drawn smaller (down to half) while
  /// frames stay slower than 60 a second, larger again when there is room (`AdaptiveScale`).
  bool adaptive_scale() const { return adaptive_; }
  void set_adaptive_scale(bool on);
  /// The scale the 3D view is drawn at now.
  float drawn_scale() const { return adaptive_ ? adaptive_scale_.scale() : scene_scale_; }

  /// Scales the lit colour of the 3D view (0.5..1.5; 1 draws the scene as lit).
  float brightness() const { return brightness_; }
  void set_brightness(float brightness);

  bool debug_lines() const { return debug_lines_; }
  void set_debug_lines(bool on) { debug_lines_ = on; }

  /// Gathers what would be drawn now.
  void build_frame(World& world, RenderFrame& out);
  /// Draws the current state now and writes it to a PNG (headless or not). False, with
  /// `error` set, when there is no renderer or the file cannot be written.
  bool screenshot(World& world, const std::string& path, std::string& error);
  /// The renderer, made on first call (nullptr when it cannot be made).
  Renderer* renderer();

  void update(World& world, float delta) override;
  void render(World& world) override;
  void scene_loaded(World& world, Scene& scene) override;

 private:
  RendererFactory factory_;
  std::unique_ptr<Renderer> renderer_;
  bool factory_failed_ = false;
  Vec2 size_;
  Environment environment_;
  bool debug_lines_ = false;
  float scene_scale_ = 1;
  bool adaptive_ = false;
  AdaptiveScale adaptive_scale_;
  float brightness_ = 1;
  RefList<Camera> cameras_;
  RefList<Light> lights_;
  RefList<MeshView> meshes_;
  RefList<ParticleEmitter> particles_;
  // This frame's walks of the lists, kept between frames so that a walk allocates nothing.
  std::vector<Ref<Camera>> cameras_walk_;
  std::vector<Ref<Light>> lights_walk_;
  std::vector<Ref<MeshView>> meshes_walk_;
  std::vector<Ref<ParticleEmitter>> particles_walk_;
  RenderFrame frame_;
  bool warm_up_ = true;  // the first frame of a scene builds what the scene will need
};

/// The render system of the running world, or nullptr.
RenderSystem* render_system();

/// Writes a PNG of the running world as it is now (`--screenshot`, the `screenshot` step).
bool save_screenshot(World& world, const std::string& path, std::string& error);

}  // namespace engine
