/*
 * Keeps a count that buttons change by method name; Add and Clear both rewrite the label.
 */
#include "samples/panel/click_counter.h"

#include "engine/data/registry.h"

MORWICK_COMPONENT(ClickCounter);

void ClickCounter::describe(engine::SchemaBuilder<ClickCounter>& s) {
  s.field("label", &ClickCounter::label)
      .required()
      .state("count", &ClickCounter::count)
      .method("Press", &ClickCounter::Press)
      .method("Add", &ClickCounter::Add)
      .method("Clear", &ClickCounter::Clear);
}

void ClickCounter::Add(int n) {
  count += n;
  show();
}

void ClickCounter::Clear() {
  count = 0;
  show();
}

// Only exactly 1 takes the singular, so 0 reads "Pressed 0 times".
void ClickCounter::show() { label->text = "Pressed " + std::to_string(count) + (count == 1 ? " time" : " times"); }
