#pragma once
/// What the UI draws on an element: a colour and whether the element catches the pointer.
/// `Image` and `Text` are graphics; an element that is not a raycast target lets clicks pass
/// to whatever lies under it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/schema.h"

namespace engine {

class UiGraphic : public Component {
 public:
  Color color = Color::white();
  bool raycast_target = true;

 protected:
  template <class T>
  static void describe_graphic(SchemaBuilder<T>& s) {
    s.field("color", &UiGraphic::color).field("raycast_target", &UiGraphic::raycast_target);
  }
};

}  // namespace engine
