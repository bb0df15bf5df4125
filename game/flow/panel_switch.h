#pragma once
// Shows and hides its own object: what a panel's buttons bind to ("No" on the exit panel, a
// close cross), since a binding calls a component's method.

#include "engine/core/object.h"
#include "engine/data/schema.h"

class PanelSwitch : public engine::Component {
 public:
  void Show() { object().set_active(true); }
  void Hide() { object().set_active(false); }
  void Toggle() { object().set_active(!object().active_self()); }

  static void describe(engine::SchemaBuilder<PanelSwitch>& s) {
    s.method("Show", &PanelSwitch::Show).method("Hide", &PanelSwitch::Hide).method("Toggle", &PanelSwitch::Toggle);
  }
};
