#pragma once
// Hinged doors that turn between a closed and an open angle: the doors of the house, which
// swing about their vertical axis, and the two doors of a steel almirah, which sit tilted onto
// their side like the cabinet doors and turn about their z axis. The player toggles them;
// Morwick's door opener writes a house door's `open` directly as she walks.

#include "game/player/openable_piece.h"

class HingedDoor : public OpenablePiece {
 public:
  /// Angle of the open pose, degrees.
  float doorOpenAngel = 90;
  /// Angle of the closed pose, degrees.
  float doorCloseAngel = 0;
  /// Played on every toggle.
  engine::Ref<engine::AudioSource> doorSound;

  void on_frame() override;
  /// Puts the door straight into the pose of its state, without the swing (a level that starts
  /// with the door shut, while play is still frozen behind the briefing).
  void settle_at_once();

 protected:
  explicit HingedDoor(bool tilted) : tilted_(tilted) {}
  template <class T>
  static void describe_door(engine::SchemaBuilder<T>& s) {
    describe_piece(s);
    s.field("doorOpenAngel", &T::doorOpenAngel).field("doorCloseAngel", &T::doorCloseAngel).field("doorSound", &T::doorSound).optional();
  }

 private:
  bool tilted_;
};

/// A door of the house (yaw between the two angles).
class DoorNew final : public HingedDoor {
 public:
  DoorNew() : HingedDoor(false) {}
  void changeDoorState();
  static void describe(engine::SchemaBuilder<DoorNew>& s);
};
