#pragma once
// A trigger volume that reveals an object when a named object passes through it, and removes
// both a set time after that object has left again.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class EventTrig final : public engine::Component {
 public:
  /// Revealed when the trigger fires.
  engine::Ref<engine::Object> NachObject;
  /// The object whose passage fires the trigger, recognised by its name.
  engine::Ref<engine::Object> Trigger;
  /// When true the trigger does nothing.
  bool DestroyYesNo = false;
  /// Seconds after the object leaves before both objects are destroyed.
  float TimeDestroy = 0;
  /// 0 idle, 1 counting down to the destruction.
  int count = 0;
  /// Seconds counted since the object left.
  float tim = 0;

  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void on_frame() override;

  static void describe(engine::SchemaBuilder<EventTrig>& s);
};
