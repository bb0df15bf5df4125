#pragma once
// What makes one night in the house its own: the level's object carries this component, and
// when the level manager switches that object on, it rearranges the shared house for the run.
// The items, family members and frames go to marks (child objects of the level object, so a
// level reads from its scene file), doors the level replaces by its own are switched off, doors
// start closed or open, and Morwick gets the level's round and the reach of her senses.
// Whatever a level does not list stays as the house was built.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/nav/waypoint_path.h"
#include "game/player/door_new.h"

/// One thing of the shared house and the mark it is put on for a level.
struct LevelPlace {
  static constexpr std::string_view kTypeName = "LevelPlace";
  /// The shared object moved (an item, a family member or its rescue volume, a frame).
  engine::Ref<engine::Object> thing;
  /// Where it goes: the thing takes the mark's world position and rotation.
  engine::Ref<engine::Object> mark;

  static void describe(engine::SchemaBuilder<LevelPlace>& s) {
    s.field("thing", &LevelPlace::thing).required().field("mark", &LevelPlace::mark).required();
  }
};

/// One door of the house and the state it starts the level in.
struct LevelDoor {
  static constexpr std::string_view kTypeName = "LevelDoor";
  /// The door (the object carrying its hinge).
  engine::Ref<DoorNew> door;
  /// True: it stands open; false: it is shut.
  bool open = false;

  static void describe(engine::SchemaBuilder<LevelDoor>& s) {
    s.field("door", &LevelDoor::door).required().field("open", &LevelDoor::open);
  }
};

class LevelLayout final : public engine::Component {
 public:
  /// Shared things put on the level's marks.
  std::vector<LevelPlace> places;
  /// Shared objects switched off for the run (a door the level replaces by a locked one).
  std::vector<engine::Ref<engine::Object>> hide;
  /// Doors whose starting state the level sets, swung there at once.
  std::vector<LevelDoor> doors;
  /// Morwick's round for the level; empty keeps the scene's.
  engine::Ref<engine::Path> route;
  /// Morwick's chase radius, metres (`EnemyController.radiuToSearch`); 0 keeps the scene's.
  float chaseRadius = 0;
  /// Reach of her eyes' view cone, metres (`KillPlayer.viewRadius`); 0 keeps the scene's.
  float viewRadius = 0;
  /// Full opening of her view cone, degrees (`KillPlayer.viewAngle`); 0 keeps the scene's.
  float viewAngle = 0;
  /// True: her door opener is switched on, so shut doors on her round open for her (and close
  /// 5.5 s after she passed).
  bool opensDoors = false;

  /// Applies the layout: the level's object has just been switched on.
  void on_enable() override;

  static void describe(engine::SchemaBuilder<LevelLayout>& s);

 private:
  void apply_route() const;
  void apply_senses() const;
};
