#pragma once
// A decoration of the menu screens: turns its object 1 degree a frame about its own vertical axis.

#include "engine/core/component.h"
#include "engine/data/schema.h"

class rotateLevelSelect final : public engine::Component {
 public:
  void on_frame() override;

  static void describe(engine::SchemaBuilder<rotateLevelSelect>&) {}
};
