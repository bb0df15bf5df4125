#pragma once
/// Where the OpenGL renderer draws: a context made current on a window or on a hidden
/// offscreen surface. The SDL backend makes them (backends/sdl2/sdl_gl_context.h); this folder
/// never includes SDL.

#include "engine/core/math.h"

namespace engine {

class GlSurface {
 public:
  virtual ~GlSurface() = default;
  virtual void make_current() = 0;
  /// Shows the default framebuffer (windows); nothing offscreen.
  virtual void swap() = 0;
  /// The default framebuffer's size in pixels (0 × 0 offscreen: nothing is shown).
  virtual Vec2 drawable_size() const = 0;
  /// True for the OpenGL ES 3.0 profile (phones): shaders get its version line.
  virtual bool gles() const { return false; }
};

}  // namespace engine
