/*
 * Connects one SDL window to the engine. begin_frame drains SDL's event queue, converts positions
 * to bottom-left pixels and queues the results in the input system, while quitting, focus and size
 * changes go straight to the world or its systems. The captured_ flag decides how mouse events are
 * read, so it is synchronised both before and after the queue is drained. The same object also
 * serves as clipboard, text input host and rumble host through raw pointers, which its destructor
 * withdraws.
 */
#include "backends/sdl2/sdl_window.h"

#include <algorithm>

#include "backends/sdl2/driver_allocations.h"
#include "backends/sdl2/sdl_types.h"
#include "engine/comfort/comfort_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

void set_screen_size(World& world, Vec2 size) {
  // A size under one pixel is ignored, so the systems keep their last usable size.
  if (size.x < 1 || size.y < 1) return;
  if (auto* in = world.find_system<InputSystem>()) in->set_screen_size(size);
  if (auto* ui = world.find_system<UiSystem>()) ui->set_screen_size(size);
  if (auto* r = world.find_system<RenderSystem>()) r->set_size(size);
}

std::unique_ptr<SdlWindowSystem> SdlWindowSystem::open(const WindowOptions& options, std::string& error) {
  auto video = SdlVideo::acquire(false, error);
  if (!video) return nullptr;
  // Controllers are optional: a failure is logged and the window still opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log_warning("window: no game controllers: {}", SDL_GetError());
  // SDL applies these attributes when it creates an OpenGL window, so they must come before
  // SDL_CreateWindow.
  request_gl_attributes();
  std::unique_ptr<SdlWindowSystem> w(new SdlWindowSystem());
  w->handle_ = std::make_shared<SdlWindowHandle>();
  w->handle_->video = video;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  DriverAllocations driver;  // an OpenGL window loads the GL driver
  w->handle_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!w->handle_->window) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  w->pause_on_focus_loss_ = options.pause_on_focus_loss;
  SDL_StopTextInput();  // only while an input field is being edited
  // Registers a raw pointer; the destructor takes it back.
  set_clipboard(w.get());
  return w;
}

SdlWindowSystem::~SdlWindowSystem() {
  // Cleared only if still ours, since another clipboard may have been installed meanwhile.
  if (&clipboard() == this) set_clipboard(nullptr);
  // The input system passed to feed_rumbles_of must still be alive here.
  if (rumble_input_) rumble_input_->set_rumble_host(nullptr);
  // Controllers are closed before their subsystem stops. The window itself goes later, when the
  // last holder of handle_ lets go, which may be the renderer's surface.
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Vec2 SdlWindowSystem::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(handle_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindowSystem::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(handle_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindowSystem::fullscreen() const {
  return (SDL_GetWindowFlags(handle_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindowSystem::set_fullscreen(bool on) {
  // The systems learn the new size from the SIZE_CHANGED event in a later poll, not from this
  // call.
  if (SDL_SetWindowFullscreen(handle_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log_warning("window: cannot {} full screen: {}", on ? "enter" : "leave", SDL_GetError());
}

bool SdlWindowSystem::pauses_on_focus_loss() const {
  // The player's setting, when the comfort settings are installed; else the build's.
  if (comfort_system()) return comfort_settings().pause_on_focus_loss;
  return pause_on_focus_loss_;
}

void SdlWindowSystem::resized(World& world) { set_screen_size(world, drawable_size()); }

// Turns SDL's arbitrary finger ids into small numbers that stay fixed for one touch and are not
// reused. Two fingers down get 1 and 2; if the first lifts and touches again, it gets 3. A release
// of an unknown finger gets a number too but is not remembered.
int SdlWindowSystem::finger(SDL_FingerID id, bool release) {
  auto it = fingers_.find(id);
  int n = 0;
  if (it == fingers_.end()) {
    n = next_finger_++;
    if (!release) fingers_[id] = n;
  } else {
    n = it->second;
    if (release) fingers_.erase(it);
  }
  return n;
}

void SdlWindowSystem::sync_pointer_capture() {
  // The game asks for capture while playing; it holds only while the window has the focus, so
  // losing the focus gives the pointer back at once. Motion events carry their movement either
  // way, so a driver without relative mode still looks, only with the pointer shown.
  const bool capture = input().pointer_captured() && focused_;
  if (capture == captured_) return;
  // Stored even if SDL refuses below, so the call is not retried each frame and motion is still
  // read as movement.
  captured_ = capture;
  if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0 && capture && !warned_capture_) {
    warned_capture_ = true;
    log_warning("window: the pointer cannot be held in the window here ({}); mouse look still works", SDL_GetError());
  }
}

void SdlWindowSystem::begin_frame(World& world) {
  InputSystem& in = input();
  // One reading of both sizes scales the positions of the whole batch.
  const Vec2 drawable = drawable_size(), window = window_size();
  sync_pointer_capture();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        world.request_quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // Going to the background stops the game whatever the focus setting says, unlike a window
        // losing focus.
        in.queue_release_all();
        world.set_focus_lost(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        world.set_focus_lost(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized(world);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            focused_ = false;
            in.queue_release_all();  // its key-up events go to another window
            if (pauses_on_focus_loss()) world.set_focus_lost(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            focused_ = true;
            world.set_focus_lost(false);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key counts as one press and holding F11 does not keep
        // toggling.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        // F11 is not swallowed: key_of maps it as well, so the game also receives the key.
        if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) set_fullscreen(!fullscreen());
        if (auto key = sdl::key_of(e.key.keysym.scancode)) in.queue_key(*key, down);
        break;
      }
      case SDL_TEXTINPUT:
        in.queue_text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // SDL marks mouse events it made from touches with this id; the finger cases below already
        // handle those touches.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (captured_) {
          // Captured: only the movement counts, in drawable pixels with y up.
          const float sx = window.x > 0 ? drawable.x / window.x : 1, sy = window.y > 0 ? drawable.y / window.y : 1;
          // With a 1280 by 720 window on a 2560 by 1440 drawable, a movement of 3 right and 5 down
          // becomes (6, -10).
          in.queue_pointer_motion({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
          break;
        }
        // With those same sizes, window point (100, 50) becomes (200, 1340), because 1440 - 50 * 2
        // = 1340.
        in.queue_pointer_move(sdl::screen_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), window, drawable));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A captured pointer points at nothing: its left button presses nothing on screen.
        if (captured_ && e.button.button == SDL_BUTTON_LEFT && down) break;
        // The position is queued before the button, so the click lands in the right place even
        // without a preceding motion event.
        in.queue_pointer_move(sdl::screen_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y), window, drawable));
        if (e.button.button == SDL_BUTTON_LEFT) in.queue_pointer_button(PointerButton::Left, down);
        if (e.button.button == SDL_BUTTON_RIGHT) in.queue_pointer_button(PointerButton::Right, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) in.queue_pointer_button(PointerButton::Middle, down);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports reversed values; negating them gives one direction on every
        // system.
        in.queue_scroll(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so no window size is needed:
        // (0.25, 0.25) on a 1280 by 720 drawable becomes (320, 540).
        const Vec2 p{e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y};
        const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
        in.queue_touch(finger(e.tfinger.fingerId, phase == TouchPhase::Ended), p, phase);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is the instance
        // id. The map is therefore keyed by the instance id read from the opened controller.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (controllers_.contains(id)) {
            // SDL counts opens of a device, so this undoes only the second open and the stored
            // pointer stays valid.
            SDL_GameControllerClose(c);  // the same device announced twice at start-up
            break;
          }
          controllers_[id] = c;
          latest_controller_ = id;
          const char* name = SDL_GameControllerName(c);
          in.queue_pad_connected(true, name ? name : "");
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
          SDL_GameControllerClose(it->second);
          controllers_.erase(it);
          // The game reads one controller: the latest one still there.
          latest_controller_ = controllers_.empty() ? -1 : controllers_.rbegin()->first;
          // The pad is reported gone only when no controller remains.
          if (controllers_.empty()) in.queue_pad_connected(false);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto b = sdl::pad_button_of(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
          in.queue_pad_button(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (auto a = sdl::pad_axis_of(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value))
          in.queue_pad_axis(a->first, a->second);
        break;
      default:
        break;
    }
  }
  // Capture may also have changed through the game's request, but this call mainly matters for
  // focused_, which the loop can flip.
  sync_pointer_capture();  // a focus lost in this frame's events gives the pointer back now
}

void SdlWindowSystem::rumble(float strength, float seconds) {
  // With no controller the id is -1, which is not in the map, so the request is silently ignored.
  auto it = controllers_.find(latest_controller_);
  if (it == controllers_.end()) return;
  // Clamping keeps the product within 16 bits: 0.5 gives 32767, and anything above 1 gives 65535.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  // Negative durations become 0, since converting a negative float to an unsigned type is
  // undefined.
  const auto ms = static_cast<Uint32>(std::max(seconds, 0.0f) * 1000.0f);
  // A controller without motors says so once; the game plays on.
  if (SDL_GameControllerRumble(it->second, level, level, ms) != 0 && !warned_rumble_) {
    warned_rumble_ = true;
    log_info("window: the controller cannot rumble: {}", SDL_GetError());
  }
}

void SdlWindowSystem::start_text_input(Vec4 rect) {
  // The field's place, in window units from the top, so the phone's keyboard avoids it.
  const Vec2 drawable = drawable_size(), window = window_size();
  const float kx = drawable.x > 0 ? window.x / drawable.x : 1, ky = drawable.y > 0 ? window.y / drawable.y : 1;
  // The rectangle arrives with its bottom-left corner in x and y and its size in z and w, while
  // SDL wants the top-left corner. At half scale with a 1440 pixel high drawable, (200, 100, 400,
  // 60) becomes x 100, y (1440 - 100 - 60) / 2 = 640, 200 wide and 30 high.
  SDL_Rect r{static_cast<int>(rect.x * kx), static_cast<int>((drawable.y - rect.y - rect.w) * ky), static_cast<int>(rect.z * kx),
             static_cast<int>(rect.w * ky)};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void SdlWindowSystem::stop_text_input() { SDL_StopTextInput(); }

void SdlWindowSystem::set_text(std::string_view text) {
  // The copy adds the terminating zero that SDL needs and a string_view does not promise.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) log_warning("clipboard: {}", SDL_GetError());
}

std::string SdlWindowSystem::text() const {
  // SDL allocates this text for the caller, so it is copied and then released with SDL_free; a
  // null result reads as empty text.
  char* t = SDL_GetClipboardText();
  std::string out = t ? t : "";
  SDL_free(t);
  return out;
}

}  // namespace engine
