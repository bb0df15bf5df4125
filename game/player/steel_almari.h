#pragma once
// The two doors of a steel almirah: hinged doors tilted onto their side, each with its own
// context button, found by the object's name.

#include "game/player/door_new.h"

class AlmirahDoor : public HingedDoor {
 public:
  AlmirahDoor() : HingedDoor(true) {}
  void ChangeDoorState();

 protected:
  template <class T>
  static void describe_almirah(engine::SchemaBuilder<T>& s) {
    describe_door(s);
    s.method("ChangeDoorState", &T::ChangeDoorState);
  }
};

/// The left door of an almirah.
class SteelAlmari final : public AlmirahDoor {
 public:
  static void describe(engine::SchemaBuilder<SteelAlmari>& s) { describe_almirah(s); }
};

/// The right door of an almirah.
class steelAlmariRight final : public AlmirahDoor {
 public:
  static void describe(engine::SchemaBuilder<steelAlmariRight>& s) { describe_almirah(s); }
};
