#pragma once
// A carriable item: one of the four door keys, the code paper, the hammer or the wire cutter.
// Picking it up hides it and shows the matching in-hand model; it then rides, hidden, on the
// carry anchor in front of the camera. Dropping it puts it back into the world where it was
// being carried and pushes it forward. The item kind comes from `interactScript`, which also
// keeps the carried flag.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"

class PickUp final : public engine::Component {
 public:
  /// Carry anchor for a key.
  engine::Ref<engine::Object> Destination;
  /// Carry anchor for the code paper.
  engine::Ref<engine::Object> CodePosition;
  /// Carry anchor for the hammer.
  engine::Ref<engine::Object> HammerPosition;
  /// Carry anchor for the cutter.
  engine::Ref<engine::Object> CutterPosition;
  /// Played on pick-up.
  engine::Ref<engine::AudioSource> pickUpSound;
  /// Played on drop.
  engine::Ref<engine::AudioSource> dropSound;

  /// Picks this item up: in-hand model shown, item hidden, held and attached to its anchor.
  void OnItem_Pikup();
  /// Drops this item where it is carried, with a push along its forward direction.
  void OnItem_Drop();

  static void describe(engine::SchemaBuilder<PickUp>& s);
};
