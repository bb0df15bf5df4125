#pragma once
/// An engine service that takes part in the frame (physics, animation, audio, renderer, ...).
/// The world calls each system at its steps of the frame, in the order given when it was added.

#include <cstdint>

namespace engine {

class World;
class Scene;
class Object;

/// Suggested orders; lower runs first within each step.
namespace system_order {
inline constexpr int kInput = 0;
inline constexpr int kPhysics = 100;
inline constexpr int kAnimation = 200;
inline constexpr int kNavigation = 300;
inline constexpr int kPathFollow = 400;
inline constexpr int kAudio = 500;
inline constexpr int kUi = 600;
inline constexpr int kPlatform = 700;
inline constexpr int kRender = 900;
inline constexpr int kPrefs = 1000;
}  // namespace system_order

class System {
 public:
  virtual ~System() = default;
  /// Step 1: poll input.
  virtual void begin_frame(World&) {}
  /// Step 4: one fixed physics step, after every component's `on_physics_step`.
  virtual void physics_step(World&, float /*step*/) {}
  /// Step 7: engine updates (animation, navigation agents, path followers, audio).
  virtual void update(World&, float /*delta*/) {}
  /// Step 9: draw (windowed runs, or when a screenshot is asked for).
  virtual void render(World&) {}
  /// Step 10, after destroyed objects are removed and a pending load is applied.
  virtual void end_frame(World&) {}
  /// A scene's objects have been created and woken.
  virtual void scene_loaded(World&, Scene&) {}
  /// A scene is about to be unloaded.
  virtual void scene_unloading(World&, Scene&) {}
  /// The app went to the background or the window lost focus (true), or came back (false).
  virtual void focus_lost(World&, bool /*lost*/) {}
};

}  // namespace engine
