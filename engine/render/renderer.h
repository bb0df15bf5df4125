#pragma once
/// What the render system draws through: the OpenGL renderer (backends/gl), in a window or
/// offscreen. It owns its target, its font and the uploaded atlases.

#include <string>

#include "engine/core/math.h"

namespace engine {

struct RenderFrame;
class GlyphSource;

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// The target's size in pixels.
  virtual Vec2 size() const = 0;
  /// The window changed size (a no-op offscreen unless asked).
  virtual void resize(Vec2 size) = 0;
  /// Draws a frame into the target.
  virtual void draw(const RenderFrame& frame) = 0;
  /// Builds now what drawing frames of this scene will need (the programs for each surface's
  /// lights, and for those with the torch on too), so that the cost falls on the scene's
  /// first frame, behind its loading or briefing panel, rather than on a frame of play.
  virtual void warm_up(const RenderFrame& frame) = 0;
  /// Shows the drawn frame (swaps a window's buffers; nothing offscreen).
  virtual void present() = 0;
  /// Waits until the drawn frame is finished (its time is then known).
  virtual void finish() = 0;
  /// Writes the last drawn frame to a PNG file; false with `error` set when it cannot.
  virtual bool save_png(const std::string& path, std::string& error) = 0;
  /// Draws the 3D view at `scale` (0.25..1) of the target's size and stretches it over the
  /// target, the UI staying sharp: fewer pixels to shade on slow machines.
  virtual void set_scene_scale(float scale) = 0;
  /// The UI's font (text is laid out against it).
  virtual GlyphSource* font() = 0;
};

}  // namespace engine
