/*
 * Builds OpenGL contexts whose lifetimes are chained by shared pointers: a surface holds its
 * window handle, and the handle holds the video subsystem. The destructors free their own SDL
 * object before their members let go, so teardown runs context, window, video. The headless path
 * goes from acquire through a hidden window and on_window to GlRenderer, which takes over the
 * surface.
 */
#include "backends/sdl2/sdl_gl_context.h"

#include "backends/gl/gl_renderer.h"
#include "backends/sdl2/driver_allocations.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Weak, so the slot finds a running subsystem without keeping it alive after its last user.
std::weak_ptr<SdlVideo>& video_slot() {
  static std::weak_ptr<SdlVideo> slot;
  return slot;
}
}  // namespace

std::shared_ptr<SdlVideo> SdlVideo::acquire(bool offscreen, std::string& error) {
  // A running subsystem is shared whatever `offscreen` says; the flag counts only for the call
  // that starts video.
  if (auto running = video_slot().lock()) return running;
  // SDL reads this hint while starting video, so it must be set before the init call.
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Fingers are touches and the mouse is the pointer: no events made up from one another,
  // except mouse events from fingers, which the window system tells apart.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  DriverAllocations driver;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    return nullptr;
  }
  std::shared_ptr<SdlVideo> video(new SdlVideo());
  video_slot() = video;
  return video;
}

SdlVideo::~SdlVideo() {
  DriverAllocations driver;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

SdlWindowHandle::~SdlWindowHandle() {
  DriverAllocations driver;
  if (window) SDL_DestroyWindow(window);
}

void request_gl_attributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn into the renderer's own buffer
}

std::unique_ptr<SdlGlSurface> SdlGlSurface::offscreen(std::string& error) {
  auto video = SdlVideo::acquire(true, error);
  if (!video) return nullptr;
  request_gl_attributes();
  auto handle = std::make_shared<SdlWindowHandle>();
  handle->video = video;
  DriverAllocations driver;
  // The window exists only to carry the context, so its 16 by 16 size does not limit the picture.
  handle->window = SDL_CreateWindow("morwick offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!handle->window) {
    error = std::string("SDL offscreen window: ") + SDL_GetError();
    return nullptr;
  }
  auto surface = on_window(handle, error);
  if (surface) surface->offscreen_ = true;
  return surface;
}

std::unique_ptr<SdlGlSurface> SdlGlSurface::on_window(std::shared_ptr<SdlWindowHandle> window, std::string& error) {
  request_gl_attributes();
  std::unique_ptr<SdlGlSurface> s(new SdlGlSurface());
  s->window_ = std::move(window);
  DriverAllocations driver;
  // On failure `s` is dropped with a null context, and its share of the window goes with it.
  s->context_ = SDL_GL_CreateContext(s->window_->window);
  if (!s->context_) {
    error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);  // a window shows whole frames; offscreen it changes nothing
  return s;
}

SdlGlSurface::~SdlGlSurface() {
  DriverAllocations driver;
  if (context_) SDL_GL_DeleteContext(context_);
}

void SdlGlSurface::make_current() {
  // Asking first skips a needless context switch when this one is already current on the calling
  // thread.
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_->window, context_);
}

void SdlGlSurface::swap() {
  if (!offscreen_) SDL_GL_SwapWindow(window_->window);
}

Vec2 SdlGlSurface::drawable_size() const {
  // Zero stands for "no window to follow", instead of reporting the hidden window's 16 by 16.
  if (offscreen_) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

std::unique_ptr<Renderer> make_offscreen_renderer(Vec2 size, const std::string& font_file) {
  std::string error;
  auto surface = SdlGlSurface::offscreen(error);
  if (!surface) {
    log_error("render: no offscreen OpenGL: {}", error);
    return nullptr;
  }
  std::unique_ptr<Renderer> renderer;
  {
    DriverAllocations driver;  // the first GL call loads the library
    renderer = GlRenderer::create(std::move(surface), size, font_file, error);
  }
  if (!renderer) {
    log_error("render: {}", error);
    return nullptr;
  }
  return renderer;
}

}  // namespace engine
