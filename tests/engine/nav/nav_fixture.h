#pragma once
// A world with real physics and navigation, and a 10 m × 10 m room built in code: a walkable
// floor, walls around it and one inner wall across the middle with a gap at its +x end.

#include <memory>
#include <string>

#include "backends/detour/detour_backend.h"
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/nav/path_follower.h"
#include "tests/engine/physics/physics_fixture.h"

namespace testing_support {

class NavFixture : public PhysicsFixture {
 public:
  NavFixture() : nav(engine::install_detour_navigation(world())) {
    world().add_system(std::make_unique<engine::PathFollowSystem>(), engine::system_order::kPathFollow);
  }

  /// The inner wall runs along z = 0 from x = -5 to x = `wall_end`.
  void build_room(float wall_end = 2.5f) {
    const int walkable = layer("Walkable");
    const int obstacle = layer("Obstacle");
    box("floor", {0, -0.1f, 0}, {10, 0.2f, 10}).set_layer(walkable);
    for (auto [name, pos, size] : {std::tuple{"north", engine::Vec3(0, 1.25f, 5.1f), engine::Vec3(10.4f, 2.5f, 0.2f)},
                                   std::tuple{"south", engine::Vec3(0, 1.25f, -5.1f), engine::Vec3(10.4f, 2.5f, 0.2f)},
                                   std::tuple{"east", engine::Vec3(5.1f, 1.25f, 0), engine::Vec3(0.2f, 2.5f, 10)},
                                   std::tuple{"west", engine::Vec3(-5.1f, 1.25f, 0), engine::Vec3(0.2f, 2.5f, 10)}})
      box(name, pos, size).set_layer(obstacle);
    const float length = wall_end + 5;
    box("inner", {wall_end - length / 2, 1.25f, 0}, {length, 2.5f, 0.2f}).set_layer(obstacle);
  }

  engine::NavSettings settings() { return engine::NavSettings::defaults(world().build()); }

  /// The room with its mesh built, and an agent on an object named "walker" at `at`.
  engine::NavAgent& room_with_walker(engine::Vec3 at) {
    build_room();
    EXPECT_EQ(nav.build(settings()), engine::NavStatus::Ok);
    engine::Object& walker = world().create_object("walker");
    walker.transform().set_position(at);
    return walker.add_component<engine::NavAgent>();
  }

  engine::NavigationSystem& nav;
};

}  // namespace testing_support
