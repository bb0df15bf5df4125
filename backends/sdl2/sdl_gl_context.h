#pragma once
/// OpenGL contexts from SDL: on a window, or on a hidden window of SDL's "offscreen" video
/// driver (EGL, no display needed), which headless runs use for screenshots. SDL's video
/// subsystem and a window stay alive while any surface or window system uses them.

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "backends/gl/gl_surface.h"
#include "engine/render/renderer.h"

namespace engine {

/// SDL's video subsystem, started once and stopped with its last user.
class SdlVideo {
 public:
  /// Starts video (the offscreen driver when `offscreen`); nullptr with `error` set.
  static std::shared_ptr<SdlVideo> acquire(bool offscreen, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlVideo() = default;
};

/// A window, destroyed with its last user (the window system and the renderer's surface).
struct SdlWindowHandle {
  std::shared_ptr<SdlVideo> video;
  SDL_Window* window = nullptr;
  ~SdlWindowHandle();
};

class SdlGlSurface final : public GlSurface {
 public:
  /// A context on a hidden offscreen window; nullptr with `error` set.
  static std::unique_ptr<SdlGlSurface> offscreen(std::string& error);
  /// A context on `window` (made with SDL_WINDOW_OPENGL); nullptr with `error` set.
  static std::unique_ptr<SdlGlSurface> on_window(std::shared_ptr<SdlWindowHandle> window, std::string& error);
  ~SdlGlSurface() override;

  void make_current() override;
  void swap() override;
  Vec2 drawable_size() const override;

 private:
  SdlGlSurface() = default;
  std::shared_ptr<SdlWindowHandle> window_;
  SDL_GLContext context_ = nullptr;
  bool offscreen_ = false;
};

/// Sets the context attributes every surface asks for (OpenGL 3.3 core).
void request_gl_attributes();

/// A renderer drawing offscreen at `size` with the font at `font_file`; nullptr (logged) when
/// this machine cannot make one.
std::unique_ptr<Renderer> make_offscreen_renderer(Vec2 size, const std::string& font_file);

}  // namespace engine
