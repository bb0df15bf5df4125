#pragma once
/// A text label: its string, colour, size (canvas units per line of type), alignment inside
/// the element's rectangle and word wrapping. Texts do not catch the pointer unless asked, so a
/// button's label never blocks the button.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
MORWICK_ENUM_NAMES(TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                   "LowerLeft", "LowerCenter", "LowerRight")

class Text final : public UiGraphic {
 public:
  Text() { raycast_target = false; }

  std::string text;
  float font_size = 24;
  TextAlign alignment = TextAlign::UpperLeft;
  /// Break lines at spaces to fit the width (else lines run past the edge).
  bool wrap = true;
  float line_spacing = 1;

  static void describe(SchemaBuilder<Text>& s);
};

}  // namespace engine
