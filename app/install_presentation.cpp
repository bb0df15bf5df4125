// Installs input, animation, audio, UI and rendering into every new world. Windowed runs get
// the SDL window (events into input, focus, F11), sound through SDL (unless --nosound) and the
// OpenGL renderer on the window; headless runs get the silent clock and an offscreen renderer
// made only when a screenshot is asked for.
#include <filesystem>

#include "app/app.h"
#include "app/scene_reload.h"
#include "backends/gl/gl_renderer.h"
#include "backends/null/null_audio_output.h"
#include "backends/sdl2/sdl_audio_output.h"
#include "backends/sdl2/sdl_gl_context.h"
#include "backends/sdl2/sdl_window.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace {

std::unique_ptr<engine::AudioOutput> sound_output(const app::RunOptions& options) {
  if (!options.headless && !options.nosound) {
    std::string error;
    if (auto out = engine::SdlAudioOutput::open(error)) return out;
    engine::log_warning("sound: {}; playing on without sound", error);
  }
  return std::make_unique<engine::NullAudioOutput>();
}

engine::RendererFactory window_renderer(std::shared_ptr<engine::SdlWindowHandle> window, engine::Vec2 size,
                                        std::string font) {
  return [window = std::move(window), size, font = std::move(font)]() -> std::unique_ptr<engine::Renderer> {
    std::string error;
    auto surface = engine::SdlGlSurface::on_window(window, error);
    if (!surface) {
      engine::log_error("render: {}", error);
      return nullptr;
    }
    auto renderer = engine::GlRenderer::create(std::move(surface), size, font, error);
    if (!renderer) engine::log_error("render: {}", error);
    return renderer;
  };
}

void install(engine::World& world, const app::RunOptions& options) {
  using namespace engine;
  const std::string font = (std::filesystem::path(world.def().content_dir) / "assets" / "fonts" / "DejaVuSans.ttf").string();
  Vec2 size{static_cast<float>(options.width), static_cast<float>(options.height)};

  auto input = std::make_unique<InputSystem>();
  InputSystem& in = *input;
  world.add_system(std::move(input), system_order::kInput);
  world.add_system(std::make_unique<AnimationSystem>(), system_order::kAnimation);
  world.add_system(std::make_unique<AudioSystem>(sound_output(options)), system_order::kAudio);
  world.add_system(std::make_unique<UiSystem>(), system_order::kUi);

  RendererFactory factory = [size, font] { return make_offscreen_renderer(size, font); };
  if (!options.headless) {
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.pause_on_focus_loss = world.build().setting_bool("window.pause_on_focus_loss", true);
    std::string error;
    if (auto window = SdlWindowSystem::open(wo, error)) {
      size = window->drawable_size();
      in.set_text_input_host(window.get());
      window->feed_rumbles_of(in);
      factory = window_renderer(window->handle(), size, font);
      // Before input: its events are this frame's.
      world.add_system(std::move(window), system_order::kInput - 10);
      world.add_system(std::make_unique<app::SceneReloadKey>(), system_order::kInput + 1);
    } else {
      log_error("window: {}; running without one", error);
    }
  }
  auto render = std::make_unique<RenderSystem>(std::move(factory), size);
  RenderSystem& rs = *render;
  // A slow machine can shade fewer pixels: the 3D view at a share of the window, the UI sharp.
  rs.set_scene_scale(static_cast<float>(world.build().setting_number("render.scale", 1.0)));
  world.add_system(std::move(render), system_order::kRender);
  set_screen_size(world, size);
  if (!options.headless) rs.renderer();  // a window shows at once, and its errors at start

  app::set_screenshot_writer([](World& w, const std::string& file) {
    std::string error;
    if (save_screenshot(w, file, error)) return true;
    log_error("screenshot {}: {}", file, error);
    return false;
  });
}

[[maybe_unused]] const bool kInstallsPresentation = (app::register_installer(engine::system_order::kInput, install), true);

}  // namespace
