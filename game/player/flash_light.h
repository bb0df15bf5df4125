#pragma once
// Switches the light on its object on and off with the keyboard's F key.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/render/light.h"

class flashLight final : public engine::Component {
 public:
  /// The light on this object, found when the component starts.
  engine::Ref<engine::Light> fL;

  void on_start() override;
  void on_frame() override;

  static void describe(engine::SchemaBuilder<flashLight>& s);
};
