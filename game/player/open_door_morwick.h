#pragma once
// Morwick's door opener: whatever door she faces swings open in front of her (silently), and
// closes again 5.5 s after she last faced it. The main door is not among the doors she opens.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collision.h"

class OpenDoorMorwick final : public engine::Component {
 public:
  /// The ray result of this frame.
  engine::RaycastHit rayhit;
  /// The door opened last; the pending close acts on it.
  engine::Ref<engine::Object> currentDoor;

  void on_frame() override;
  /// Closes `currentDoor` (a delayed call, scheduled anew in every frame a door is faced).
  void DoorClose();

  static void describe(engine::SchemaBuilder<OpenDoorMorwick>& s);
};
