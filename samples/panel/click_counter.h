#pragma once
// A counter behind a UI panel: its buttons call `Press` and `Add(n)` through their scene
// bindings (`on_click`: target, method, arg), looked up by name in this component's schema.

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class ClickCounter : public engine::Component {
 public:
  static constexpr bool kSampleOnly = true;

  /// The text that shows the count (required: it is what the panel is for).
  engine::Ref<engine::Text> label;
  /// The count.
  int count = 0;

  void on_start() override { show(); }
  /// One more.
  void Press() { Add(1); }
  /// `n` more (a binding's `arg`).
  void Add(int n);
  /// Back to zero.
  void Clear();

  static void describe(engine::SchemaBuilder<ClickCounter>& s);

 private:
  void show();
};
