#pragma once
/// The renderer's shader programs (scene surfaces with lights, fog and patterns; particles;
/// lines; the UI), written once for OpenGL 3.3 core and OpenGL ES 3.0: only the version line
/// differs.

#include <string>

#include <epoxy/gl.h>

namespace engine::gl {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kStretchVertex;
extern const char* const kStretchFragment;

/// Compiles and links a program, `defines` ("#define NAME VALUE" lines) put before both
/// bodies; 0 with `error` set on failure.
GLuint build_program(const char* vertex, const char* fragment, bool gles, std::string& error,
                     const std::string& defines = {});

}  // namespace engine::gl
