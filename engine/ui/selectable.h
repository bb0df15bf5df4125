#pragma once
/// What the pointer and the keyboard can operate: buttons, sliders and input fields. A
/// selectable tints its target graphic (the image on its object unless set) by its state:
/// normal, highlighted (under the pointer or selected with the arrows), pressed, disabled
/// (not interactable). A selectable that is not interactable still catches the pointer, so a
/// greyed-out button never passes its click to what lies behind it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/binding.h"
#include "engine/data/schema.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Image> target_graphic;
  Color normal_color{1, 1, 1, 1};
  Color highlighted_color{0.88f, 0.88f, 0.88f, 1};
  Color pressed_color{0.7f, 0.7f, 0.7f, 1};
  Color disabled_color{0.6f, 0.6f, 0.6f, 0.5f};
  /// Called when the element becomes highlighted: the pointer comes over it or the arrows
  /// select it.
  std::vector<Binding> on_highlighted;

  /// Interactable, enabled and in an active object.
  bool can_interact() const { return interactable && is_live(); }
  /// The image tinted by the state: `target_graphic`, else the image on this object.
  Image* graphic() const;
  /// The tint of the current state.
  Color tint() const;
  bool is_pressed() const { return pressed_; }
  bool is_highlighted() const { return highlighted_; }

  // Called by the UI system, only while `can_interact()`.
  /// A finger or the pointer went down on the element (`point` and `rect` in screen pixels).
  virtual void pointer_pressed(Vec2 /*point*/, const Rect& /*rect*/) {}
  /// The finger that went down here moved.
  virtual void pointer_dragged(Vec2 /*point*/, const Rect& /*rect*/) {}
  /// It came up again over the element.
  virtual void pointer_clicked() {}
  /// Enter while selected.
  virtual void submitted() {}
  /// An arrow key while selected; true when the element used it (a slider moving).
  virtual bool navigated(Vec2 /*direction*/) { return false; }

 protected:
  template <class T>
  static void describe_selectable(SchemaBuilder<T>& s) {
    s.field("interactable", &Selectable::interactable)
        .field("target_graphic", &Selectable::target_graphic)
        .field("normal_color", &Selectable::normal_color)
        .field("highlighted_color", &Selectable::highlighted_color)
        .field("pressed_color", &Selectable::pressed_color)
        .field("disabled_color", &Selectable::disabled_color)
        .field("on_highlighted", &Selectable::on_highlighted);
  }

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool highlighted_ = false;
};

}  // namespace engine
