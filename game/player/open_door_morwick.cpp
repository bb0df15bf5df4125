#include "game/player/open_door_morwick.h"

#include <array>
#include <string_view>

#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/physics/physics_world.h"
#include "game/player/door_new.h"

MORWICK_COMPONENT(OpenDoorMorwick);

namespace {
constexpr float kReach = 4.5f;
constexpr float kCloseDelay = 5.5f;
// "MainDoor" is left out on purpose: she never opens the way out.
constexpr std::array<std::string_view, 5> kDoorTags = {"Door", "MorwickDoor", "SilverDoor", "BlueDoor", "YellowDoor"};

bool is_her_door(const engine::Object& o) {
  for (std::string_view tag : kDoorTags)
    if (o.compare_tag(tag)) return true;
  return false;
}
}  // namespace

void OpenDoorMorwick::describe(engine::SchemaBuilder<OpenDoorMorwick>& s) {
  s.state("rayhit", &OpenDoorMorwick::rayhit)
      .state("currentDoor", &OpenDoorMorwick::currentDoor)
      .method("DoorClose", &OpenDoorMorwick::DoorClose)
      .calls_later("DoorClose");
}

void OpenDoorMorwick::on_frame() {
  // A world without physics (a tool opening the scene) has no doors to find.
  auto* physics = world().find_system<engine::PhysicsWorld>();
  if (!physics || !physics->raycast(transform().position(), transform().forward(), rayhit, kReach)) return;
  engine::Object* hit = rayhit.object();
  if (!hit || !is_her_door(*hit)) return;
  // A door-tagged object without a hinge (scene data) is passed by like a wall.
  DoorNew* door = hit->get_component<DoorNew>();
  if (!door) return;
  door->open = true;
  currentDoor = hit;
  invoke("DoorClose", kCloseDelay);
}

void OpenDoorMorwick::DoorClose() {
  if (DoorNew* door = currentDoor->get_component<DoorNew>()) door->open = false;
}
