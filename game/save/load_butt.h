#pragma once
// Shows a marker beside "load game" once any checkpoint slot has been saved.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class LoadButt final : public engine::Component {
 public:
  /// Shown when a save exists.
  engine::Ref<engine::Object> TextLoad;

  void on_start() override;

  static void describe(engine::SchemaBuilder<LoadButt>& s);
};
