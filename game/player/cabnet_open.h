#pragma once
// Cabinet doors: tilted onto their side like every cabinet door of the house and turned about
// their z axis between a closed and an open angle. The house has two kinds with the same
// behaviour, each with its own context button, so they are two component types.

#include "game/player/openable_piece.h"

class CabinetDoor : public OpenablePiece {
 public:
  /// Turn of the open pose about z, degrees.
  float CabnetOpenAngel = 90;
  /// Turn of the closed pose about z, degrees.
  float CabnetCloseAngel = 0;
  /// Played on every toggle.
  engine::Ref<engine::AudioSource> doorSound;

  void changeCabnetState();
  void on_frame() override;

 protected:
  template <class T>
  static void describe_cabinet(engine::SchemaBuilder<T>& s) {
    describe_piece(s);
    s.field("CabnetOpenAngel", &T::CabnetOpenAngel)
        .field("CabnetCloseAngel", &T::CabnetCloseAngel)
        .field("doorSound", &T::doorSound).optional()
        .method("changeCabnetState", &T::changeCabnetState);
  }
};

/// The first kind of cabinet door (objects tagged "Cabnet").
class CabnetOpen final : public CabinetDoor {
 public:
  static void describe(engine::SchemaBuilder<CabnetOpen>& s) { describe_cabinet(s); }
};

/// The second kind of cabinet door (objects tagged "Cabnet2").
class cabnetOpen2 final : public CabinetDoor {
 public:
  static void describe(engine::SchemaBuilder<cabnetOpen2>& s) { describe_cabinet(s); }
};
