#pragma once
// Type conversions between the engine and OpenGL, kept in one place.

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/math.h"

namespace engine::gl {

inline const GLfloat* ptr(const Mat4& m) { return glm::value_ptr(m); }
inline Vec4 rgba(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }
inline GLsizei size_of(float v) { return static_cast<GLsizei>(v); }
inline GLsizeiptr bytes(size_t n) { return static_cast<GLsizeiptr>(n); }
/// An offset into a bound buffer, as the vertex attribute calls take it.
inline const void* offset(size_t n) { return reinterpret_cast<const void*>(n); }

}  // namespace engine::gl
