#pragma once
/// The renderer on OpenGL 3.3 core through libepoxy (shaders kept to what OpenGL ES 3.0 also
/// takes).
///
/// Supports: the code-made meshes with per-pixel lighting from up to 8 directional, point and
/// spot lights (each surface, piece of a large surface and face of a box shaded only by the
/// lights that reach it, with a program built for that mix), emission, specular highlights
/// and the procedural patterns; linear and
/// exponential fog; opaque then blended surfaces; particles as soft camera-facing discs
/// (glowing or blended); debug lines; the UI's triangles with the sprite and glyph atlases or
/// in plain colours.
/// Every frame is drawn into its own framebuffer, which a window then shows and a screenshot
/// reads back, so windowed and offscreen frames are the same pixels.
/// Lacks: shadows, textures from files, anti-aliasing, skinned meshes.
/// Links: libepoxy (OpenGL), stb_truetype and stb_image_write (through font_atlas and
/// png_writer).

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl_surface.h"
#include "engine/render/light_occlusion.h"
#include "engine/render/light_reach.h"
#include "engine/render/mesh.h"
#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"

namespace engine {

class GlRenderer final : public Renderer {
 public:
  /// Makes the renderer on `surface` drawing frames of `size`; nullptr with `error` set when
  /// OpenGL 3.3 is missing, a shader does not build or the font cannot be read.
  static std::unique_ptr<GlRenderer> create(std::unique_ptr<GlSurface> surface, Vec2 size, const std::string& font_file,
                                            std::string& error);
  ~GlRenderer() override;

  Vec2 size() const override { return size_; }
  void resize(Vec2 size) override;
  void draw(const RenderFrame& frame) override;
  void warm_up(const RenderFrame& frame) override;
  void present() override;
  bool save_png(const std::string& path, std::string& error) override;
  GlyphSource* font() override { return font_.get(); }
  void set_scene_scale(float scale) override;

  struct Stats {
    int draw_calls = 0;
    int triangles = 0;
    /// The lights shading each surface drawn, summed over the surfaces.
    int surface_lights = 0;
  };
  /// What the last frame cost.
  const Stats& stats() const { return stats_; }
  void finish() override;
  /// The name of the OpenGL renderer ("llvmpipe ...").
  const std::string& device() const { return device_; }

 private:
  GlRenderer() = default;
  bool init(std::string& error);
  void make_target();
  /// A framebuffer with a colour texture and a depth buffer of `size`.
  static void make_framebuffer(Vec2 size, GLuint& fbo, GLuint& color, GLuint& depth);
  void draw_pass(const RenderFrame& frame, const CameraPass& pass);
  void draw_particles(const RenderFrame& frame, const CameraPass& pass);
  void draw_lines(const RenderFrame& frame, const CameraPass& pass);
  void draw_ui(const RenderFrame& frame);

  struct Program {
    GLuint id = 0;
    GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
  };
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct SceneUniforms {
    GLint model, view_projection, normal_matrix, scale, color, emission, specular, pattern_color, pattern_scale, ambient,
        eye, light_position, light_direction, light_color, light_inner, fog, fog_range, brightness, clip;
  };
  /// A surface program built for one pattern, fog mode, gloss, mesh kind (flat faces or curved)
  /// and count of lights of each kind.
  struct SceneProgram {
    GLuint id = 0;
    SceneUniforms u{};
    bool failed = false;
    /// The pass whose camera, light and air it holds (programs keep their own uniforms).
    uint64_t pass = 0;
  };
  /// How many lights of each kind shade a surface (directional ones first, then point, then spot).
  struct LightMix {
    int directional = 0, point = 0, spot = 0;
  };
  /// The program for a surface, built on first use; nullptr (logged once) when it does not build.
  SceneProgram* scene_program(Pattern pattern, FogMode fog, bool glossy, bool flat, LightMix lights,
                              std::string* error = nullptr);
  /// How many of each kind the lights of `mask` (bit i: `lights[i]`) are.
  static LightMix mix_of(uint32_t mask, const std::vector<LightItem>& lights);
  /// The pieces of `d` with the lights that reach each past the walls (into `pieces_`).
  void pieces_of(const DrawItem& d, const std::vector<LightItem>& lights, float cell);

  std::unique_ptr<GlSurface> surface_;
  std::unique_ptr<FontAtlas> font_;
  std::string device_;
  Vec2 size_{1280, 720};
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  // The 3D view's own buffer when it is drawn smaller than the frame.
  float scene_scale_ = 1;
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  bool gles_ = false;
  std::unordered_map<uint32_t, SceneProgram> scene_programs_;
  uint64_t pass_count_ = 0;
  // The UI's sprites, its text and its plain colours are drawn by three programs.
  Program particle_, line_, ui_, ui_text_, ui_plain_;
  // Stretches the smaller 3D view over the frame.
  Program stretch_;
  GLuint stretch_vao_ = 0;
  std::array<GpuMesh, kMeshShapeCount> meshes_{};
  GLuint sprite_texture_ = 0, glyph_texture_ = 0;
  uint64_t glyph_version_ = 0;
  GLuint ui_vao_ = 0, ui_vbo_ = 0, ui_ibo_ = 0;
  GLuint particle_vao_ = 0, particle_vbo_ = 0, particle_ibo_ = 0;
  GLuint line_vao_ = 0, line_vbo_ = 0;
  std::vector<float> scratch_;
  std::vector<uint32_t> scratch_indices_;
  std::vector<LitPiece> pieces_;
  std::vector<FaceRun> runs_;
  LightOcclusion occlusion_;
  Stats stats_;
};

}  // namespace engine
