#pragma once
// A drawer: it moves between a closed and an open local position along x (y and z fixed). The
// way between them is interpolated as vectors about the parent's origin, direction and length
// apart, so the drawer follows an arc unless both positions lie on one line through the
// parent's origin.

#include "game/player/openable_piece.h"

class DrawerOpen final : public OpenablePiece {
 public:
  /// Local x of the open position (named like the other pieces' angles).
  float DrawerOpenAngel = 90;
  /// Local x of the closed position.
  float DrawerCloseAngel = 0;
  float y_Value = 0;
  float z_Value = 0;
  /// Played on every toggle.
  engine::Ref<engine::AudioSource> DrawerSound;
  /// The local position at the start of this frame.
  engine::Vec3 current_pos{0, 0, 0};
  /// The position of the state this frame.
  engine::Vec3 endMarker{0, 0, 0};

  void changeDrawerState();
  void on_frame() override;

  static void describe(engine::SchemaBuilder<DrawerOpen>& s);
};
