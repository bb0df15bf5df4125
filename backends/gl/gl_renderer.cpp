/*
 * Draws a `RenderFrame` with OpenGL into an offscreen target, which `present` copies to the window
 * and `save_png` reads back. `create` loads the font, then `init` builds the fixed programs,
 * meshes and buffers; surface programs are built on demand by `scene_program`, and `warm_up` can
 * build those of a scene ahead. `draw` runs each camera pass as surfaces, particles, then lines,
 * in a smaller target when the scene scale is below 1, and lays the UI over the result at full
 * size. The steps share OpenGL state and scratch vectors, so their order matters.
 */
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "backends/gl/gl_shaders.h"
#include "backends/gl/gl_types.h"
#include "backends/gl/png_writer.h"
#include "engine/core/log.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {
/// Metres across the pieces a large surface is lit in: about half a room, so a floor or a
/// long wall is shaded by the lamps near each part of it rather than by every lamp near any.
constexpr float kLightCell = 3;
/// Depth is always cleared with the stencil beside it (which nothing uses): llvmpipe fills a
/// whole depth-stencil value at memory speed, but keeps the stencil of a depth-only clear by
/// reading and masking every pixel one by one, which was about 5 % of the frame.
constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

/// Whether every face of `shape` is flat (one normal over it), so its programs need not
/// interpolate the normal: the meshes list their faces exactly then.
bool flat_faced(MeshShape shape) { return !mesh_of(shape).faces.empty(); }

// Describes one float attribute of the bound vertex array. OpenGL records the buffer bound to
// `GL_ARRAY_BUFFER` at this call, so both the array and the buffer must be bound first; `stride`
// and `at` are in bytes.
void attribute(GLuint index, GLint components, size_t stride, size_t at) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), gl::offset(at));
}
}  // namespace

// Takes ownership of the surface. The context must be current before `init`, whose OpenGL calls go
// to it. On failure the result is nullptr with the reason in `error`, and the destructor of the
// half-built renderer frees what was made.
std::unique_ptr<GlRenderer> GlRenderer::create(std::unique_ptr<GlSurface> surface, Vec2 size, const std::string& font_file,
                                               std::string& error) {
  if (!surface) {
    error = "no OpenGL surface";
    return nullptr;
  }
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->surface_ = std::move(surface);
  r->size_ = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
  r->font_ = FontAtlas::load(font_file, error);
  if (!r->font_) return nullptr;
  r->surface_->make_current();
  if (!r->init(error)) return nullptr;
  return r;
}

bool GlRenderer::init(std::string& error) {
  const bool gles = surface_->gles();
  // epoxy gives ten times the major version plus the minor: 33 is 3.3, and 21 would be reported as
  // 2.1. OpenGL ES contexts skip this test.
  if (!gles && epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, this context has " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  device_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gles_ = gles;
  // The plainest surface program is built now, so a shader that does not build is an error at
  // start; the others follow on first use.
  if (!scene_program(Pattern::None, FogMode::None, true, false, {1, 1, 1}, &error)) return false;
  // Each build runs only if the one before it succeeded, so `error` keeps the first failure and
  // testing the last id is enough to know that all of them built.
  particle_.id = gl::build_program(gl::kParticleVertex, gl::kParticleFragment, gles, error);
  line_.id = particle_.id ? gl::build_program(gl::kLineVertex, gl::kLineFragment, gles, error) : 0;
  // The three UI programs share one source and differ only by these defines; `draw_ui` picks one
  // for each batch.
  ui_.id = line_.id ? gl::build_program(gl::kUiVertex, gl::kUiFragment, gles, error, "#define GLYPHS 0\n#define PLAIN 0\n") : 0;
  ui_text_.id =
      ui_.id ? gl::build_program(gl::kUiVertex, gl::kUiFragment, gles, error, "#define GLYPHS 1\n#define PLAIN 0\n") : 0;
  ui_plain_.id =
      ui_text_.id ? gl::build_program(gl::kUiVertex, gl::kUiFragment, gles, error, "#define GLYPHS 0\n#define PLAIN 1\n") : 0;
  stretch_.id = ui_plain_.id ? gl::build_program(gl::kStretchVertex, gl::kStretchFragment, gles, error) : 0;
  if (!stretch_.id) return false;
  // The stretch triangle has no vertex attributes, but core OpenGL still refuses to draw without a
  // vertex array bound.
  glGenVertexArrays(1, &stretch_vao_);

  for (int i = 0; i < kMeshShapeCount; ++i) {
    const MeshData& m = mesh_of(static_cast<MeshShape>(i));
    GpuMesh& g = meshes_[static_cast<size_t>(i)];
    glGenVertexArrays(1, &g.vao);
    // The vertex array remembers its index buffer and the vertex buffer of each attribute, so
    // drawing later needs only `glBindVertexArray`. It must be bound before the buffers are set
    // up.
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, gl::bytes(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, gl::bytes(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    attribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    g.count = static_cast<GLsizei>(m.indices.size());
  }

  // The sprite atlas, rows turned over so that v grows upward as the UI expects.
  const Bitmap& atlas = sprite_atlas_image();
  std::vector<uint8_t> flipped(atlas.rgba.size());
  // Four bytes a pixel with no padding. In an atlas 4 rows high, row 0 is copied to row 3 and row
  // 3 to row 0.
  const size_t row = static_cast<size_t>(atlas.width) * 4;
  for (int y = 0; y < atlas.height; ++y)
    std::memcpy(&flipped[static_cast<size_t>(atlas.height - 1 - y) * row], &atlas.rgba[static_cast<size_t>(y) * row], row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &sprite_texture_);
  glBindTexture(GL_TEXTURE_2D, sprite_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenTextures(1, &glyph_texture_);
  glBindTexture(GL_TEXTURE_2D, glyph_texture_);
  // Only the storage is made here, with undefined contents; `draw` fills it from the font's
  // pixels.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &ui_vao_);
  glBindVertexArray(ui_vao_);
  glGenBuffers(1, &ui_vbo_);
  glGenBuffers(1, &ui_ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
  attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
  attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
  attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));

  glGenVertexArrays(1, &particle_vao_);
  glBindVertexArray(particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glGenBuffers(1, &particle_ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
  // Eleven floats, 44 bytes: position at 0, corner at 12, size and rotation at 20, colour at 28.
  // `draw_particles` must write its vertices in this order.
  constexpr size_t kParticleStride = 11 * sizeof(float);
  attribute(0, 3, kParticleStride, 0);
  attribute(1, 2, kParticleStride, 3 * sizeof(float));
  attribute(2, 2, kParticleStride, 5 * sizeof(float));
  attribute(3, 4, kParticleStride, 7 * sizeof(float));

  glGenVertexArrays(1, &line_vao_);
  glBindVertexArray(line_vao_);
  glGenBuffers(1, &line_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
  // Seven floats a vertex, position then colour, as `draw_lines` writes them. Lines have no index
  // buffer.
  attribute(0, 3, 7 * sizeof(float), 0);
  attribute(1, 4, 7 * sizeof(float), 3 * sizeof(float));
  glBindVertexArray(0);

  make_target();
  // `make_target` makes the full-size target last and leaves it bound, so that is the one tested
  // here.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

// Names can only be freed in the context that holds them, hence `make_current` first. OpenGL's
// delete calls ignore a name of 0, so resources that were not made need no test.
GlRenderer::~GlRenderer() {
  if (!surface_) return;
  surface_->make_current();
  for (GpuMesh& g : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  const GLuint buffers[] = {ui_vbo_, ui_ibo_, particle_vbo_, particle_ibo_, line_vbo_};
  glDeleteBuffers(5, buffers);
  const GLuint arrays[] = {ui_vao_, particle_vao_, line_vao_};
  glDeleteVertexArrays(3, arrays);
  const GLuint textures[] = {sprite_texture_, glyph_texture_, color_};
  glDeleteTextures(3, textures);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &fbo_);
  if (scene_fbo_) {
    glDeleteTextures(1, &scene_color_);
    glDeleteRenderbuffers(1, &scene_depth_);
    glDeleteFramebuffers(1, &scene_fbo_);
  }
  for (Program* p : {&particle_, &line_, &ui_, &ui_text_, &ui_plain_, &stretch_}) glDeleteProgram(p->id);
  glDeleteVertexArrays(1, &stretch_vao_);
  for (auto& [key, p] : scene_programs_)
    if (p.id) glDeleteProgram(p.id);
}

// Finds or builds the surface program for one combination of features, given to the shader as
// defines. A failure is kept in the entry and logged once, so later calls return nullptr without
// building again, and callers must skip the surface. `error` may be null; it is set only by the
// call in which the build fails.
GlRenderer::SceneProgram* GlRenderer::scene_program(Pattern pattern, FogMode fog, bool glossy, bool flat,
                                                    LightMix lights, std::string* error) {
  const auto p = static_cast<uint32_t>(pattern), f = static_cast<uint32_t>(fog);
  const auto d = static_cast<uint32_t>(lights.directional), pt = static_cast<uint32_t>(lights.point),
             sp = static_cast<uint32_t>(lights.spot);
  // The key gives each feature its own bits: pattern from 0, fog from 4, gloss at 7, directional,
  // point and spot counts from 8, 12 and 16, flatness at 20. Pattern 2, fog 1, glossy, one
  // directional and two point lights, flat: 2 + 16 + 128 + 256 + 8192 + 1048576 = 1057170. A
  // pattern past 15 or a fog mode past 7 would spill into its neighbour's bits and mix up
  // programs.
  SceneProgram& s =
      scene_programs_[p | f << 4 | (glossy ? 1u : 0u) << 7 | d << 8 | pt << 12 | sp << 16 | (flat ? 1u : 0u) << 20];
  if (s.id) return &s;
  if (s.failed) return nullptr;
  const std::string defines = "#define PATTERN " + std::to_string(p) + "\n#define FOG_MODE " + std::to_string(f) +
                              "\n#define GLOSSY " + (glossy ? "1" : "0") + "\n#define FLAT " + (flat ? "1" : "0") +
                              "\n#define LIGHTS " + std::to_string(d + pt + sp) +
                              "\n#define DIRECTIONAL " + std::to_string(d) + "\n#define POINTS " + std::to_string(pt) + "\n";
  std::string why;
  s.id = gl::build_program(gl::kSceneVertex, gl::kSceneFragment, gles_, why, defines);
  if (!s.id) {
    s.failed = true;
    log_error("render: the surface program for {} with fog {} does not build, so such surfaces are not drawn: {}",
              morwick_enum_names(pattern)[p], morwick_enum_names(fog)[f], why);
    if (error) *error = why;
    return nullptr;
  }
  const auto loc = [&s](const char* name) { return glGetUniformLocation(s.id, name); };
  // The list is positional and must follow the field order of the uniforms struct. A uniform that
  // a variant does not use has location -1, and OpenGL ignores writes to it, so `draw_pass` can
  // set the material without asking which variant it has.
  s.u = {loc("u_model"),           loc("u_view_projection"), loc("u_normal_matrix"), loc("u_scale"),
         loc("u_color"),           loc("u_emission"),        loc("u_specular"),      loc("u_pattern_color"),
         loc("u_pattern_scale"),   loc("u_ambient"),         loc("u_eye"),
         loc("u_light_position"),  loc("u_light_direction"), loc("u_light_color"),   loc("u_light_inner"),
         loc("u_fog"),             loc("u_fog_range"),       loc("u_brightness"),    loc("u_clip")};
  return &s;
}

// Counts the lights of a mask by type; bit i stands for `lights[i]`. With mask 5, a directional
// light at 0 and a spot at 2 give one directional and one spot. Lights from `kMaxLights` on are
// left out, as in `draw_pass`.
GlRenderer::LightMix GlRenderer::mix_of(uint32_t mask, const std::vector<LightItem>& lights) {
  LightMix mix;
  for (size_t i = 0; i < lights.size() && i < static_cast<size_t>(kMaxLights); ++i) {
    if (!(mask & (1u << i))) continue;
    const LightType t = lights[i].type;
    ++(t == LightType::Directional ? mix.directional : t == LightType::Point ? mix.point : mix.spot);
  }
  return mix;
}

// Fills `pieces_` for one surface; the callback tells `light_pieces` which lights are blocked from
// a piece. A `cell` of 0 leaves the surface whole. `warm_up` and `draw_pass` both come through
// here, so the programs made ready match the pieces drawn later.
void GlRenderer::pieces_of(const DrawItem& d, const std::vector<LightItem>& lights, float cell) {
  const WorldBox box = world_box(d);
  light_pieces(box, lights, cell, pieces_,
               [&](size_t light, const WorldBox& piece) { return occlusion_.blocked(light, piece, box); });
}

// Builds the surface programs of a scene ahead and draws once with each, so that the first frames
// need not wait for them. It first collects the distinct needs of all draws, then draws a tiny box
// for each need. The boxes land in the scene's target, so a `draw` must follow before the picture
// is used.
void GlRenderer::warm_up(const RenderFrame& frame) {
  surface_->make_current();
  // The walls of a new scene are settled from its first frame on.
  occlusion_.reset();
  occlusion_.begin_frame(frame);
  const FogMode fog = frame.environment.fog.mode;
  const float cell = gles_ ? 0.0f : kLightCell;
  // Every program a surface of the scene can be drawn with from where the player is: each
  // piece's and face's lights, whichever faces are turned to the eye, and the same with one
  // spot light more or less (the torch switched on or off).
  struct Need {
    Pattern pattern;
    bool glossy;
    bool flat;
    LightMix mix;
    // This belongs to the drawing state, not to the program, so one program can be listed twice:
    // once opaque and once blended.
    bool blended;
  };
  std::vector<Need> needs;
  std::unordered_set<uint32_t> listed;
  // Lists a combination once and drops mixes that cannot be drawn: a negative spot count, or more
  // lights than the arrays hold.
  const auto need = [&](const DrawItem& d, LightMix mix) {
    if (mix.spot < 0 || mix.directional + mix.point + mix.spot > kMaxLights) return;
    const Material& m = d.material;
    const bool glossy = m.specular > 0.001f;
    const bool blended = m.color.a < 0.999f;
    const bool flat = flat_faced(d.mesh);
    // Fog is left out because the whole frame has one mode. Blending takes bit 20 and flatness bit
    // 21, so these keys are not interchangeable with those of `scene_programs_`.
    const uint32_t key = static_cast<uint32_t>(m.pattern) | (glossy ? 1u : 0u) << 7 |
                         static_cast<uint32_t>(mix.directional) << 8 | static_cast<uint32_t>(mix.point) << 12 |
                         static_cast<uint32_t>(mix.spot) << 16 | (blended ? 1u : 0u) << 20 | (flat ? 1u : 0u) << 21;
    if (!listed.insert(key).second) return;
    needs.push_back({m.pattern, glossy, flat, mix, blended});
  };
  for (const DrawItem& d : frame.draws) {
    pieces_of(d, frame.lights, cell);
    const WorldBox box = world_box(d);
    for (const LitPiece& piece : pieces_)
      for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-1.0f, 1.0f}) {
          // The eye stands one unit outside the middle of each of the box's six sides: with a half
          // width of 2, it is 3 from the centre along x.
          Vec3 eye = box.centre;
          eye[axis] += side * (box.half[axis] + 1);
          lit_faces(d, piece.lights, frame.lights, eye, runs_);
          for (const FaceRun& run : runs_) {
            LightMix mix = mix_of(run.lights, frame.lights);
            need(d, mix);
            // From one spot light this asks for two, then none; from none it asks for one, then
            // -1, which `need` drops.
            ++mix.spot;
            need(d, mix);
            mix.spot -= 2;
            need(d, mix);
          }
        }
  }
  // llvmpipe compiles a program when a triangle drawn with it first reaches the rasteriser,
  // and again for each depth and blending state it is drawn with: each is drawn once, in the
  // state the pass will draw it in, a few pixels at the middle of the view (over a cleared
  // depth, so they pass its test), which the frame's clear then wipes.
  const Vec2 scene_size = glm::floor(size_ * (scene_fbo_ ? scene_scale_ : 1.0f));
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_ ? scene_fbo_ : fbo_);
  glViewport(0, 0, gl::size_of(scene_size.x), gl::size_of(scene_size.y));
  // A scissor box or a closed depth mask left over from earlier drawing would limit the clear
  // below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(kDepthClear);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!gles_)
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane) glEnable(plane);
  const GpuMesh& g = meshes_[static_cast<size_t>(MeshShape::Box)];
  glBindVertexArray(g.vao);
  const Mat4 tiny = glm::scale(Mat4(1), Vec3(0.02f));
  const Mat4 identity(1);
  const glm::mat3 normal(1);
  // Bounds so wide that none of the four clip planes cuts the box.
  const Vec4 unbounded{-LitPiece::kUnbounded, LitPiece::kUnbounded, -LitPiece::kUnbounded, LitPiece::kUnbounded};
  for (const Need& n : needs) {
    SceneProgram* program = scene_program(n.pattern, fog, n.glossy, n.flat, n.mix);
    if (!program) continue;
    const SceneUniforms& u = program->u;
    glUseProgram(program->id);
    program->pass = 0;  // its camera and air are set again by the next pass
    glUniformMatrix4fv(u.view_projection, 1, GL_FALSE, gl::ptr(identity));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, gl::ptr(tiny));
    glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, &normal[0][0]);
    glUniform4fv(u.clip, 1, &unbounded.x);
    // As the pass draws them: opaque surfaces write depth, blended ones blend over it.
    if (n.blended) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // OpenGL leaves clipping undefined when a plane is enabled but the program does not write its
  // distance, so the planes are on only for surface programs.
  if (!gles_)
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane) glDisable(plane);
  glBindVertexArray(0);
  log_info("render: {} surface programs made ready for this scene ({} kept in all)", needs.size(), scene_programs_.size());
}

// Joins a new colour texture and depth-stencil buffer in a framebuffer, first deleting the set
// held in the same variables; an `fbo` of 0 means there is none yet. The new framebuffer is left
// bound.
void GlRenderer::make_framebuffer(Vec2 size, GLuint& fbo, GLuint& color, GLuint& depth) {
  if (fbo) {
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
  }
  // A scaled size can round down to 0: 3 pixels at a scale of 0.25 floor to 0 and become 1 here.
  const GLsizei w = std::max(gl::size_of(size.x), 1), h = std::max(gl::size_of(size.y), 1);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Makes the targets anew for the current size and scale. Afterwards `scene_fbo_` is nonzero
// exactly when the scale is below 1; `draw` and `warm_up` read it as the sign that the scene has
// its own target, so the names must go back to 0 when that target is dropped.
void GlRenderer::make_target() {
  if (scene_scale_ < 1) {
    make_framebuffer(glm::floor(size_ * scene_scale_), scene_fbo_, scene_color_, scene_depth_);
  } else if (scene_fbo_) {
    glDeleteTextures(1, &scene_color_);
    glDeleteRenderbuffers(1, &scene_depth_);
    glDeleteFramebuffers(1, &scene_fbo_);
    scene_fbo_ = scene_color_ = scene_depth_ = 0;
  }
  make_framebuffer(size_, fbo_, color_, depth_);
}

// Values are clamped, so 0.1 becomes 0.25. At 0.5 the scene of a 1920 by 1080 picture is drawn at
// 960 by 540. An unchanged value returns before any target is remade.
void GlRenderer::set_scene_scale(float scale) {
  scale = std::clamp(scale, 0.25f, 1.0f);
  if (scale == scene_scale_) return;
  scene_scale_ = scale;
  surface_->make_current();
  make_target();
}

// Keeps whole pixels, at least one each way: 800.6 by 0 becomes 800 by 1. Comparing after rounding
// means that a change within one pixel does not rebuild the targets.
void GlRenderer::resize(Vec2 size) {
  size = {std::max(std::floor(size.x), 1.0f), std::max(std::floor(size.y), 1.0f)};
  if (size == size_) return;
  size_ = size;
  surface_->make_current();
  make_target();
}

void GlRenderer::draw(const RenderFrame& frame) {
  surface_->make_current();
  stats_ = {};
  occlusion_.begin_frame(frame);
  // Drawing a new letter changes the atlas version. The whole image is then sent again, at most
  // once a frame and before the UI samples it.
  if (font_->version() != glyph_version_) {
    glyph_version_ = font_->version();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kSize, FontAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    font_->pixels().data());
  }
  const bool scaled = scene_fbo_ != 0;
  const float k = scaled ? scene_scale_ : 1.0f;
  // Rounded as in `make_target`, so that the viewport fits the target.
  const Vec2 scene_size = glm::floor(size_ * k);
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scene_fbo_ : fbo_);
  glViewport(0, 0, gl::size_of(scene_size.x), gl::size_of(scene_size.y));
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(frame.clear_color.r, frame.clear_color.g, frame.clear_color.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
  for (const CameraPass& pass : frame.passes) {
    // Viewports are given in full-size pixels: at scale 0.5, one at (960, 0) of 960 by 1080
    // becomes (480, 0) of 480 by 540.
    const auto vp = pass.viewport * k;
    glViewport(gl::size_of(vp.x), gl::size_of(vp.y), gl::size_of(vp.z), gl::size_of(vp.w));
    // `glClear` ignores the viewport but obeys the scissor box, which keeps the clear inside this
    // pass's part of the picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(gl::size_of(vp.x), gl::size_of(vp.y), gl::size_of(vp.z), gl::size_of(vp.w));
    glDepthMask(GL_TRUE);
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    // With neither mode the pass draws over what earlier passes left, depth included.
    if (pass.clear == ClearMode::Color) glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
    if (pass.clear == ClearMode::Depth) glClear(kDepthClear);
    glDisable(GL_SCISSOR_TEST);
    // Surfaces come first because particles are tested against their depth; lines come last
    // because they switch that test off.
    draw_pass(frame, pass);
    draw_particles(frame, pass);
    draw_lines(frame, pass);
  }
  // The stretch and the UI cover the whole picture, so the last pass's viewport must not stay.
  glViewport(0, 0, gl::size_of(size_.x), gl::size_of(size_.y));
  if (scaled) {
    // Drawn as a plain textured triangle rather than a framebuffer blit: llvmpipe's blit runs a
    // general program per pixel, a single filtered read takes its quicker path.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(stretch_.id);
    glUniform1i(stretch_.loc("u_scene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_color_);
    glBindVertexArray(stretch_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
  }
  // Drawn after the stretch, so the UI keeps its full resolution at any scene scale.
  draw_ui(frame);
  glBindVertexArray(0);
}

// Draws the visible surfaces of one camera. Each surface is cut into lit pieces, each piece is
// split into runs of faces with their own light set, and each run is drawn with the program built
// for its mix of lights, so one surface may take many draw calls.
void GlRenderer::draw_pass(const RenderFrame& frame, const CameraPass& pass) {
  const Mat4 vp = pass.projection * pass.view;
  const Vec3 ambient = gl::rgb(frame.environment.ambient);
  const Fog& fog = frame.environment.fog;
  // The count goes on from frame to frame, so the number stored in a program tells whether it
  // already has this pass's camera and fog.
  const uint64_t this_pass = ++pass_count_;
  const int n = static_cast<int>(std::min<size_t>(frame.lights.size(), kMaxLights));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);

  // Opaque surfaces near to far (hidden pixels are then never shaded), then blended ones far
  // to near. Each surface is lit only by the lights whose range reaches it.
  std::vector<std::pair<float, uint32_t>> opaque, blended;
  for (uint32_t i : pass.visible) {
    const DrawItem& d = frame.draws[i];
    // Measured from the camera to the model's origin, the fourth column of its matrix.
    const float distance = glm::distance(Vec3(d.model[3]), pass.position);
    (d.material.color.a < 0.999f ? blended : opaque).emplace_back(distance, i);
  }
  // Pairs compare by distance, then by draw index, so ties keep a fixed order.
  std::sort(opaque.begin(), opaque.end());
  std::sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const SceneProgram* bound = nullptr;
  // A large surface is drawn in pieces (cut by clip planes), each lit by the lights that reach
  // it alone. OpenGL ES 3.0 has no clip planes: there it is drawn whole.
  const float cell = gles_ ? 0.0f : kLightCell;
  if (!gles_)
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane) glEnable(plane);
  const auto draw_item = [&](const DrawItem& d) {
    pieces_of(d, frame.lights, cell);
    const Material& m = d.material;
    // The inverse transpose keeps normals at right angles to stretched surfaces: for a scale of
    // (2, 1, 1) its diagonal is (0.5, 1, 1). The model must have an inverse, so no axis may be
    // scaled to 0.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    // The lengths of the matrix's three axes give the scale without the rotation.
    const Vec3 scale{glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])), glm::length(Vec3(d.model[2]))};
    const GpuMesh& g = meshes_[static_cast<size_t>(d.mesh)];
    const bool flat = flat_faced(d.mesh);
    glBindVertexArray(g.vao);
    for (const LitPiece& piece : pieces_) {
      lit_faces(d, piece.lights, frame.lights, pass.position, runs_);
      for (const FaceRun& run : runs_) {
        // The run's lights packed at the front of the arrays, directional ones first, then
        // point, then spot; the program is built for that mix, so no pixel pays for a light
        // that cannot reach it, nor for another kind's sums.
        std::array<Vec4, kMaxLights> pos{}, dir{}, col{};
        std::array<float, kMaxLights> inner{};
        LightMix mix;
        int count = 0;
        // Going through the lights once per type gives the grouped order. With a spot at 0, a
        // directional light at 1 and a point light at 2, all in the run, the slots hold lights 1,
        // 2, 0 and the mix is one of each.
        for (const LightType type : {LightType::Directional, LightType::Point, LightType::Spot})
          for (int i = 0; i < n; ++i) {
            const LightItem& l = frame.lights[static_cast<size_t>(i)];
            if (!(run.lights & (1u << i)) || l.type != type) continue;
            const auto k = static_cast<size_t>(count++);
            pos[k] = {l.position, static_cast<float>(l.type)};
            // The fourth value is one over the range squared: 0.04 for a range of 5.
            dir[k] = {l.direction, 1.0f / (l.range * l.range)};
            col[k] = {l.color, l.cos_outer};
            // One over the width of the cone's soft edge: cosines 0.9 and 0.8 give 10. The floor
            // of 1e-4 prevents a division by zero when both are equal; the result is then 10000.
            inner[k] = 1.0f / std::max(l.cos_inner - l.cos_outer, 1e-4f);
            ++(type == LightType::Directional ? mix.directional : type == LightType::Point ? mix.point : mix.spot);
          }
        SceneProgram* program = scene_program(m.pattern, fog.mode, m.specular > 0.001f, flat, mix);
        if (!program) continue;  // logged when it failed to build
        const SceneUniforms& u = program->u;
        if (program != bound) {
          glUseProgram(program->id);
          bound = program;
        }
        // Uniform values stay in their program object, so what is common to the pass is set once
        // per program rather than for every run.
        if (program->pass != this_pass) {
          program->pass = this_pass;
          glUniformMatrix4fv(u.view_projection, 1, GL_FALSE, gl::ptr(vp));
          glUniform3fv(u.eye, 1, &pass.position.x);
          glUniform3fv(u.ambient, 1, &ambient.x);
          glUniform4f(u.fog, fog.color.r, fog.color.g, fog.color.b, fog.density);
          glUniform2f(u.fog_range, fog.start, fog.end);
          glUniform1f(u.brightness, frame.brightness);
        }
        // `count` equals the `LIGHTS` define of the chosen program, so the arrays are filled
        // exactly; with no lights there is nothing to send.
        if (count > 0) {
          glUniform4fv(u.light_position, count, &pos[0].x);
          glUniform4fv(u.light_direction, count, &dir[0].x);
          glUniform4fv(u.light_color, count, &col[0].x);
          glUniform1fv(u.light_inner, count, inner.data());
        }
        // Every piece draws from the same whole mesh; these bounds let the clip planes keep only
        // the piece's own part.
        glUniform4fv(u.clip, 1, &piece.bounds.x);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, gl::ptr(d.model));
        glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, &normal[0][0]);
        glUniform3fv(u.scale, 1, &scale.x);
        glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(u.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1f(u.specular, m.specular);
        glUniform3f(u.pattern_color, m.pattern_color.r, m.pattern_color.g, m.pattern_color.b);
        glUniform1f(u.pattern_scale, m.pattern_scale);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.index_count), GL_UNSIGNED_INT,
                       gl::offset(run.first_index * sizeof(uint32_t)));
        ++stats_.draw_calls;
        // A surface cut into pieces counts its triangles again for each piece, since they are sent
        // each time.
        stats_.triangles += static_cast<int>(run.index_count / 3);
        stats_.surface_lights += count;
      }
    }
  };
  glDisable(GL_BLEND);
  for (const auto& [distance, i] : opaque) draw_item(frame.draws[i]);
  if (!blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not block
    // particles drawn behind them afterwards. The mask must be opened again, as the next depth
    // clear depends on it.
    glDepthMask(GL_FALSE);
    for (const auto& [distance, i] : blended) draw_item(frame.draws[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (!gles_)
    for (GLenum plane = GL_CLIP_DISTANCE0; plane <= GL_CLIP_DISTANCE3; ++plane) glDisable(plane);
}

// Draws all particles as quads from one buffer in at most two calls. The buffer is built again for
// each pass because the order depends on the camera.
void GlRenderer::draw_particles(const RenderFrame& frame, const CameraPass& pass) {
  if (frame.particles.empty()) return;
  // Blended ones from far to near; glowing ones in any order.
  std::vector<const ParticleItem*> order;
  order.reserve(frame.particles.size());
  for (const ParticleItem& p : frame.particles) order.push_back(&p);
  // Blended particles go before all glowing ones, so a single index divides the two draw calls.
  // The stable sort keeps particles at equal distance in frame order.
  std::stable_sort(order.begin(), order.end(), [&](const ParticleItem* a, const ParticleItem* b) {
    if (a->additive != b->additive) return !a->additive;
    return glm::distance(a->position, pass.position) > glm::distance(b->position, pass.position);
  });
  scratch_.clear();
  scratch_indices_.clear();
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const ParticleItem* p : order) {
    // Each particle has 4 vertices of 11 floats: the second starts at vertex 44 / 11 = 4, and its
    // triangles are 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<uint32_t>(scratch_.size() / 11);
    for (const Vec2& c : corners)
      scratch_.insert(scratch_.end(), {p->position.x, p->position.y, p->position.z, c.x, c.y, p->size, p->rotation, p->color.x,
                                       p->color.y, p->color.z, p->color.w});
    scratch_indices_.insert(scratch_indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  glUseProgram(particle_.id);
  glUniformMatrix4fv(particle_.loc("u_view"), 1, GL_FALSE, gl::ptr(pass.view));
  glUniformMatrix4fv(particle_.loc("u_projection"), 1, GL_FALSE, gl::ptr(pass.projection));
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glBufferData(GL_ARRAY_BUFFER, gl::bytes(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, gl::bytes(scratch_indices_.size() * sizeof(uint32_t)), scratch_indices_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by surfaces but must not hide each other, so they test depth without
  // writing it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The index of the first glowing particle, or the full count if there is none. With 3 blended
  // and 2 glowing ones, the first call draws 18 indices and the second draws 12, starting at byte
  // 72.
  const auto split = static_cast<size_t>(std::find_if(order.begin(), order.end(), [](const ParticleItem* p) { return p->additive; }) -
                                         order.begin());
  if (split > 0) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(split * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
  }
  if (split < order.size()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((order.size() - split) * 6), GL_UNSIGNED_INT,
                   gl::offset(split * 6 * sizeof(uint32_t)));
    ++stats_.draw_calls;
  }
  stats_.triangles += static_cast<int>(order.size() * 2);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Sends two vertices for each line through `scratch_`, which can be reused because `glBufferData`
// has already copied the particles out of it. The depth test stays off afterwards; the next
// `draw_pass` turns it on again.
void GlRenderer::draw_lines(const RenderFrame& frame, const CameraPass& pass) {
  if (frame.lines.empty()) return;
  scratch_.clear();
  for (const DebugLine& l : frame.lines)
    for (const Vec3& p : {l.from, l.to}) scratch_.insert(scratch_.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
  glUseProgram(line_.id);
  const Mat4 vp = pass.projection * pass.view;
  glUniformMatrix4fv(line_.loc("u_view_projection"), 1, GL_FALSE, gl::ptr(vp));
  glBindVertexArray(line_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
  glBufferData(GL_ARRAY_BUFFER, gl::bytes(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);  // colliders inside walls still show
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lines.size() * 2));
  ++stats_.draw_calls;
}

// Uploads the whole list once and draws its batches in order. With the depth test off, later
// batches cover earlier ones, so their order decides what is on top.
void GlRenderer::draw_ui(const RenderFrame& frame) {
  const UiDrawList& ui = frame.ui;
  if (ui.indices.empty()) return;
  // Uniforms belong to a program, so all three get the screen size and texture unit here, and the
  // batch loop only has to switch programs.
  for (const Program* p : {&ui_, &ui_text_, &ui_plain_}) {
    glUseProgram(p->id);
    glUniform2f(p->loc("u_screen"), size_.x, size_.y);
    glUniform1i(p->loc("u_texture"), 0);
  }
  glBindVertexArray(ui_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  glBufferData(GL_ARRAY_BUFFER, gl::bytes(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, gl::bytes(ui.indices.size() * sizeof(uint32_t)), ui.indices.data(), GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& b : ui.batches) {
    if (b.index_count == 0) continue;
    if (b.texture == UiTexture::Plain) {
      glUseProgram(ui_plain_.id);
    } else {
      const bool text = b.texture == UiTexture::Glyphs;
      glUseProgram(text ? ui_text_.id : ui_.id);
      glBindTexture(GL_TEXTURE_2D, text ? glyph_texture_ : sprite_texture_);
    }
    // `first_index` counts indices but OpenGL takes a byte offset: a batch starting at index 12
    // begins at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT, gl::offset(b.first_index * sizeof(uint32_t)));
    ++stats_.draw_calls;
    stats_.triangles += static_cast<int>(b.index_count / 3);
  }
  glDisable(GL_BLEND);
}

// Blocks until OpenGL has carried out all the commands given so far.
void GlRenderer::finish() {
  surface_->make_current();
  glFinish();
}

// Copies the finished picture to the window, stretched with a linear filter when the sizes differ.
// A window without area is skipped, swap included. `fbo_` keeps the picture, so `save_png` can
// follow.
void GlRenderer::present() {
  const Vec2 shown = surface_->drawable_size();
  if (shown.x <= 0 || shown.y <= 0) return;
  surface_->make_current();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, gl::size_of(size_.x), gl::size_of(size_.y), 0, 0, gl::size_of(shown.x), gl::size_of(shown.y),
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  surface_->swap();
}

// Reads the full-size target as last drawn, UI included, so `draw` must come first; it does not
// depend on `present`.
bool GlRenderer::save_png(const std::string& path, std::string& error) {
  surface_->make_current();
  const int w = static_cast<int>(size_.x), h = static_cast<int>(size_.y);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom, a PNG's at the top; and a screenshot is opaque.
  std::vector<uint8_t> rows(pixels.size());
  // In a picture 3 rows high, OpenGL's row 0 goes to row 2 of the file and row 2 to row 0.
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(&rows[static_cast<size_t>(h - 1 - y) * row], &pixels[static_cast<size_t>(y) * row], row);
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  return write_png(path, w, h, rows, error);
}

}  // namespace engine
