#pragma once
/// Draws what the comfort settings add to the screen, above the game's canvases and below the
/// platform's overlays ("ComfortOverlay", kept across scene loads):
/// - the caption service's captions, newest at the bottom of a column in the lower middle of
///   the screen, clear of the joystick (bottom left), the context buttons (bottom right), the
///   description line and the timer (top left); a caption for a sound off screen starts with
///   an arrow pointing toward it;
/// - the border flash that stands in for camera shake when the player switched it off.
///
/// Without a UI system in the world the view does nothing.

#include <array>

#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

class Image;
class Object;
class Text;
class UiRect;

class ComfortView final : public System {
 public:
  /// Above the game's canvases, below the platform's overlays.
  static constexpr int kSortOrder = 29000;
  /// Canvas units from the bottom of the screen to the lowest caption.
  static constexpr float kCaptionBottom = 300;
  static constexpr float kCaptionWidth = 620;

  /// Step 7, after the caption service: the UI follows the captions and the flash.
  void update(World& world, float delta) override;
  /// The canvas object, or nullptr before the first update with a UI system.
  Object* root() const { return root_.get(); }
  /// The arrow shown for a caption's direction (clockwise from up, degrees): one of eight.
  static const char* arrow_for(float degrees);
  /// Font size of captions of each size.
  static float font_size(int caption_size);

 private:
  void build(World& world);
  Ref<Object> root_;
  std::array<Ref<Object>, 3> rows_;
  std::array<Ref<Text>, 3> texts_;
  std::array<Ref<UiRect>, 3> rects_;
  std::array<Ref<Image>, 3> backs_;
  std::array<Ref<Image>, 4> flash_;
};

}  // namespace engine
