#pragma once
// A lamp that flickers: its light goes out for `off_seconds` once every `period` seconds of game
// time, and a counter on screen says how often. The shape of most components: fields the scene
// sets, a reference the logic needs (required), one it only shows through (optional), and a
// routine started when the component starts.

#include "engine/core/component.h"
#include "engine/data/schema.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class FlickeringLamp : public engine::Component {
 public:
  static constexpr bool kSampleOnly = true;

  /// Seconds from one flicker to the next.
  float period = 2.0f;
  /// How long the light stays out.
  float off_seconds = 0.2f;
  /// The bulb that flickers, its light and its glow (required: without it there is nothing to
  /// do).
  engine::Ref<engine::Object> bulb;
  /// Where the count is written (optional: the lamp flickers without it).
  engine::Ref<engine::Text> counter;
  /// Flickers so far.
  int flickers = 0;

  void on_start() override;
  /// Out, back on, again, for as long as the object is active.
  engine::Routine Flicker();

  static void describe(engine::SchemaBuilder<FlickeringLamp>& s);
};
