/*
 * Holds the GLSL bodies as text and turns a vertex and a fragment body into one linked program.
 * The bodies carry no version line: build_program hands each to compile, which puts the version
 * and the caller's defines ahead of it, so the preprocessor can cut many variants from one text.
 * Both stages of a program get the same defines, which matters for the scene pair, where FLAT and
 * PATTERN decide which values pass between the stages. In that pair the vertex stage supplies
 * world position, normal and pattern coordinates, and the fragment stage goes from pattern to
 * lights, emission, fog and brightness. Nothing is kept between calls, but a GL context must be
 * current.
 */
#include "backends/gl/gl_shaders.h"

#include <vector>

namespace engine::gl {

// The two axes of the face: across the largest component of the surface's own normal. Shared by
// both stages (per vertex for flat faces, per pixel for curved ones).
#define FACE_COORDS_GLSL                              \
  "vec2 face_coords(vec3 p, vec3 n) {\n"             \
  "  vec3 a = abs(n);\n"                             \
  "  if (a.y >= a.x && a.y >= a.z) return p.xz;\n"   \
  "  if (a.x >= a.z) return p.zy;\n"                 \
  "  return p.xy;\n"                                 \
  "}\n"

// Pattern coordinates come from the mesh's own position times u_scale, so a pattern turns with its
// object yet is not stretched when the object is made larger. With FLAT the normal is taken from
// one vertex of each triangle, so a triangle's vertices must share their normal, or their pattern
// axes could differ too. Clip distances are measured in world space, and negative ones are cut:
// with u_clip x from 0 to 4, a point at x = 5 gives 4 - 5 = -1 and is dropped. They are written on
// desktop GL only and act only while the matching GL_CLIP_DISTANCE switches are enabled.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
uniform vec3 u_scale;
uniform vec4 u_clip;  // the piece of a large surface drawn now: min x, max x, min z, max z
out vec3 v_world;
// FLAT meshes (boxes, planes, quads) have one normal over each face: it is made unit here and
// not interpolated, and the face's pattern coordinates, linear over the face, are worked out per
// vertex. Curved meshes interpolate both and choose the face's axes per pixel.
#if FLAT
flat out vec3 v_normal;
#if PATTERN != 0
out vec2 v_face;
#endif
#else
out vec3 v_normal;
#if PATTERN != 0
out vec3 v_local;
out vec3 v_local_normal;
#endif
#endif
)" FACE_COORDS_GLSL R"(
void main() {
  vec4 w = u_model * vec4(a_position, 1.0);
  v_world = w.xyz;
#if FLAT
  v_normal = normalize(u_normal_matrix * a_normal);
#if PATTERN != 0
  v_face = face_coords(a_position * u_scale, a_normal);
#endif
#else
  v_normal = u_normal_matrix * a_normal;
#if PATTERN != 0
  v_local = a_position * u_scale;
  v_local_normal = a_normal;
#endif
#endif
  gl_Position = u_view_projection * w;
#ifndef GL_ES
  gl_ClipDistance[0] = w.x - u_clip.x;
  gl_ClipDistance[1] = u_clip.y - w.x;
  gl_ClipDistance[2] = w.z - u_clip.z;
  gl_ClipDistance[3] = u_clip.w - w.z;
#endif
}
)";

// LIGHTS may not exceed 8, the arrays' size, and light directions must arrive unit and pointing
// the way the light travels, since they are negated but not normalised. Fall-off example: with
// range 10, w is 0.01, so at distance 5 r = 1 - 25 * 0.01 = 0.75 and the strength is 0.5625,
// reaching 0 at 10. Cone example: edge cosine 0.8 and inner 0.9 make u_light_inner 10, so a cosine
// of 0.85 gives 0.5. In fog f is the share of surface colour kept: a linear range of 10 to 50 at
// distance 30 gives 0.5. Brightness comes last, so it scales the fog too.
const char* const kSceneFragment = R"(
in vec3 v_world;
#if FLAT
flat in vec3 v_normal;
#if PATTERN != 0
in vec2 v_face;
#endif
#else
in vec3 v_normal;
#if PATTERN != 0
in vec3 v_local;
in vec3 v_local_normal;
#endif
#endif
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_specular;
uniform vec3 u_pattern_color;
uniform float u_pattern_scale;
uniform vec3 u_ambient;
uniform vec3 u_eye;
// The lights that reach this surface, LIGHTS of them first in the arrays.
uniform vec4 u_light_position[8];  // xyz, type (0 directional, 1 point, 2 spot)
uniform vec4 u_light_direction[8]; // xyz, 1 / range²
uniform vec4 u_light_color[8];     // rgb, cos of the cone's edge
uniform float u_light_inner[8];    // 1 / (cos inner - cos outer): the cone's soft edge
uniform vec4 u_fog;                // rgb, density
uniform vec2 u_fog_range;
uniform float u_brightness;       // the player's brightness setting, 1 as lit
out vec4 frag;

// A cheap hash without sin(), which software rasterisers pay dearly for.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
// The same noise at a whole x, where the weight of the next column is 0: two hashes, not four.
float noise_whole_x(vec2 p) {
  float i = floor(p.y), f = fract(p.y);
  return mix(hash(vec2(p.x, i)), hash(vec2(p.x, i + 1.0)), f * f * (3.0 - 2.0 * f));
}

)" FACE_COORDS_GLSL R"(
// Each program is built for one pattern, fog mode, gloss and count of lights of each kind
// (PATTERN, FOG_MODE, GLOSSY, LIGHTS, DIRECTIONAL, POINTS): a software rasteriser runs both
// sides of a branch, and a loop the compiler unrolls runs to its bound, so untaken work would
// still be paid for.
vec3 patterned(vec3 base) {
#if PATTERN == 0
  return base;
#else
#if FLAT
  vec2 p = v_face / max(u_pattern_scale, 0.001);
#else
  vec2 p = face_coords(v_local, v_local_normal) / max(u_pattern_scale, 0.001);
#endif
#endif
#if PATTERN == 1
  {  // wood: grain along the first axis, rings and knots
    float g = p.y * 9.0 + noise(vec2(p.x * 1.5, p.y * 9.0)) * 2.5 + noise(p * 0.7) * 4.0;
    float t = smoothstep(0.2, 0.8, abs(fract(g) - 0.5) * 2.0);
    return mix(base, u_pattern_color, t * 0.55 + hash(floor(p * 40.0)) * 0.08);
  }
#elif PATTERN == 2
  {  // wallpaper: stripes with a small diamond between them
    float stripe = step(0.5, fract(p.x * 3.0));
    vec2 c = fract(p * vec2(3.0, 3.0) + vec2(0.25, 0.0)) - 0.5;
    float diamond = step(abs(c.x) + abs(c.y), 0.16);
    float worn = noise(p * 4.0) * 0.15;
    return mix(base, u_pattern_color, clamp(stripe * 0.35 + diamond * 0.8 + worn, 0.0, 1.0));
  }
#elif PATTERN == 3
  {  // floor: planks a fifth of the scale wide, staggered seams
    float plank = floor(p.x * 5.0);
    float along = p.y * 0.8 + hash(vec2(plank, 3.0)) * 7.0;
    float seam = max(step(0.96, fract(p.x * 5.0)), step(0.985, fract(along)));
    float grain = noise_whole_x(vec2(plank * 3.0, p.y * 12.0)) * 0.35 + hash(vec2(plank, floor(along))) * 0.25;
    return mix(mix(base, u_pattern_color, grain), u_pattern_color * 0.35, seam);
  }
#elif PATTERN == 4
  {  // tiles: a checkerboard with grout
    vec2 cell = floor(p * 2.0);
    float check = mod(cell.x + cell.y, 2.0);
    vec2 f = fract(p * 2.0);
    float grout = step(0.94, max(f.x, f.y));
    return mix(mix(base, u_pattern_color, check), vec3(0.55), grout);
  }
#endif
}

// One light's share: `l` toward it, `k` its strength here. Scalars are multiplied together
// before they meet the light's colour (one vector product each for the light and the
// highlight), and the highlight's strength `u_specular` is applied once to the sum of all
// lights' highlights.
// `l` and `to_eye` are unit, so the half vector's n·h is n·l + n·e and its length² 2 + 2 l·e:
// `n_eye` (n·e) is worked out once for all lights.
void add_light(int i, vec3 l, float k, vec3 n, vec3 to_eye, float n_eye, inout vec3 light, inout vec3 shine) {
  float lambert = dot(n, l);
  float diffuse = max(lambert, 0.0);
  light += u_light_color[i].rgb * (k * diffuse);
#if GLOSSY
  float s = max(lambert + n_eye, 0.0) * inversesqrt(max(2.0 + 2.0 * dot(l, to_eye), 1e-8));
  s *= s;
  s *= s;
  s *= s;
  s *= s;
  s *= s;  // to the 32nd power
  shine += u_light_color[i].rgb * (k * s * step(0.0001, diffuse));
#endif
}

// The fall-off of a point or spot light: `l` toward it, the strength returned.
float toward(int i, out vec3 l) {
  vec3 d = u_light_position[i].xyz - v_world;
  float dist2 = max(dot(d, d), 1e-8);
  l = d * inversesqrt(dist2);
  float r = clamp(1.0 - dist2 * u_light_direction[i].w, 0.0, 1.0);  // w: 1 / range²
  return r * r;
}

void main() {
  vec3 base = patterned(u_color.rgb);
#if FLAT
  vec3 n = v_normal;
#else
  vec3 n = normalize(v_normal);
#endif
  vec3 e = u_eye - v_world;
  float inverse_distance = inversesqrt(max(dot(e, e), 1e-8));
  vec3 to_eye = e * inverse_distance;
  vec3 light = u_ambient;
  vec3 shine = vec3(0.0);
  float n_eye = dot(n, to_eye);
  // The lights come sorted: DIRECTIONAL ones, then POINTS, then the rest (spots).
  for (int i = 0; i < DIRECTIONAL; ++i) add_light(i, -u_light_direction[i].xyz, 1.0, n, to_eye, n_eye, light, shine);
  for (int i = DIRECTIONAL; i < DIRECTIONAL + POINTS; ++i) {
    vec3 l;
    float k = toward(i, l);
    add_light(i, l, k, n, to_eye, n_eye, light, shine);
  }
  for (int i = DIRECTIONAL + POINTS; i < LIGHTS; ++i) {
    vec3 l;
    float k = toward(i, l);
    k *= clamp((dot(-l, u_light_direction[i].xyz) - u_light_color[i].w) * u_light_inner[i], 0.0, 1.0);
    add_light(i, l, k, n, to_eye, n_eye, light, shine);
  }
  vec3 c = base * light + shine * u_specular + u_emission;
#if FOG_MODE != 0
  {
    float dist = dot(e, e) * inverse_distance;
#if FOG_MODE == 1
    float f = clamp((u_fog_range.y - dist) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
#elif FOG_MODE == 2
    float f = exp(-u_fog.w * dist);
#else
    float f = exp(-(u_fog.w * dist) * (u_fog.w * dist));
#endif
    c = mix(u_fog.rgb, c, f);
  }
#endif
  frag = vec4(c * u_brightness, u_color.a);
}
)";

#undef FACE_COORDS_GLSL

// The corner is added after the view transform, along the camera's own x and y axes, which keeps
// the disc facing the camera. Corners run from -1 to 1, two units across, hence the 0.5: size 2
// puts corner (1, 0) one metre from the centre, and a rotation of 90 degrees turns that offset to
// (0, 1). The vertices of one particle must repeat the same position, size and rotation. v_corner
// stays unturned because the fragment stage uses only its length.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;         // -1..1
layout(location = 2) in vec2 a_size_rotation;  // metres, degrees
layout(location = 3) in vec4 a_color;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_corner;
out vec4 v_color;
void main() {
  float a = radians(a_size_rotation.y);
  vec2 turned = vec2(a_corner.x * cos(a) - a_corner.y * sin(a), a_corner.x * sin(a) + a_corner.y * cos(a));
  vec4 view = u_view * vec4(a_position, 1.0);
  view.xy += turned * a_size_rotation.x * 0.5;
  v_corner = a_corner;
  v_color = a_color;
  gl_Position = u_projection * view;
}
)";

// Opacity falls with the square of the distance left to the rim: halfway out r is 0.5 and a
// quarter of the alpha remains. The quad's corners lie about 1.41 from the centre, where the clamp
// holds r at 0 instead of letting the square turn a negative value positive. The colour is not
// multiplied by alpha here, so the blend function has to do it.
const char* const kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 frag;
void main() {
  float r = clamp(1.0 - length(v_corner), 0.0, 1.0);
  frag = vec4(v_color.rgb, v_color.a * r * r);
}
)";

// Positions are already in world space, so there is no model matrix to set before drawing lines.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// The colour is interpolated between a line's two ends and gets no light, fog or brightness.
const char* const kLineFragment = R"(
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

// Positions and u_screen must share one unit. On a 1280 by 720 screen, (640, 0) becomes (0, -1): y
// is not flipped, so y = 0 lands on the framebuffer's first row, which OpenGL counts as the bottom
// one.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built three times, for the sprite atlas, for the glyphs (GLYPHS 1: coverage in red) and for
// plain colours (PLAIN 1, no texture read): a software rasteriser pays for both sides of a
// choice made per pixel.
const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() {
#if PLAIN
  frag = v_color;
#else
  vec4 t = texture(u_texture, v_uv);
#if GLYPHS
  frag = vec4(v_color.rgb, v_color.a * t.r);
#else
  frag = v_color * t;
#endif
#endif
}
)";

// The 3D view drawn smaller, stretched over the whole frame: one triangle covering it, its
// corners made from the vertex's number (no buffer), read with linear filtering.
const char* const kStretchVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 4.0 : 0.0, gl_VertexID == 2 ? 4.0 : 0.0) - 1.0;
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The covering triangle has corners (-1, -1), (3, -1) and (-1, 3) with v_uv (0, 0), (2, 0) and (0,
// 2), so the visible part spans exactly 0 to 1 and larger coordinates fall outside the frame. The
// filtering is set on the texture or its sampler, not here.
const char* const kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
out vec4 frag;
void main() { frag = texture(u_scene, v_uv); }
)";

namespace {
// Returns a shader the caller must delete, or 0 with the stage's name and the driver's log in
// `error`, which success leaves untouched.
GLuint compile(GLenum kind, const char* body, bool gles, const std::string& defines, std::string& error) {
  // GLSL wants the version line before everything but comments and blank space, so the defines
  // follow it. ES has no default float precision in fragment shaders, hence the precision lines.
  // Each body opens with a line break, which ends the last define even if the caller left its own
  // off.
  const std::string source = std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                              : "#version 330 core\n") +
                             defines + body;
  const GLuint shader = glCreateShader(kind);
  // Points into `source`, which has to outlive the next call; GL copies the text there, and the
  // null length means it reads up to the terminating zero.
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log. Keeping at
    // least one zeroed char makes log.data() a valid empty string in that case.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

// Compiles both stages, then links them, and stops at the first failure with whatever was created
// so far released. Attribute locations are fixed by the layout qualifiers in the bodies, so none
// are bound before linking. The caller owns the returned program and deletes it with
// glDeleteProgram.
GLuint build_program(const char* vertex, const char* fragment, bool gles, std::string& error, const std::string& defines) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, gles, defines, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, gles, defines, error);
  // The vertex shader already exists at this point and belongs to no program, so it has to be
  // deleted by hand.
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it. It goes away with the program, so from here on
  // glDeleteProgram alone frees all three objects, on the failure path below as well.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  // Linking can fail though both stages compiled, for example when a fragment input has no
  // matching vertex output or the stages together exceed a driver limit.
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::gl
