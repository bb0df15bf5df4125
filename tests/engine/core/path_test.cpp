// Scenario paths that start at an id holding dots, as a prefab's inner ids do.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/data/path.h"
#include "engine/physics/colliders.h"
#include "tests/support/test_world.h"

using namespace engine;

TEST(ScenarioPath, DottedIdTakesTheLongestHeadThatIsAnId) {
  testing_support::TestWorld t;
  Object& tasks = t.world().create_object("MainDoorTasks");
  // This id is also the beginning of the other one, "tasks.nail1", so cutting a path at its first
  // dot would find the wrong object.
  tasks.set_file_id("tasks");
  Object& nail = t.world().create_object("Nail1", &tasks);
  nail.set_file_id("tasks.nail1");

  EXPECT_EQ(resolve_path(t.world(), "#tasks.nail1").object, &nail);
  EXPECT_EQ(resolve_path(t.world(), "#tasks").object, &tasks);
  nail.add_component<BoxCollider>().is_trigger = true;
  EXPECT_EQ(resolve_path(t.world(), "#tasks.nail1.BoxCollider.is_trigger").read(), true)
      << "the path goes on past the id";
  // No id is spelled this way, so the head falls back to "tasks" and "Nail1" is tried as a step
  // from there. It fails even though a child has that name.
  const PathTarget wrong = resolve_path(t.world(), "#tasks.Nail1");
  EXPECT_FALSE(wrong);
  EXPECT_NE(wrong.error.find("Nail1"), std::string::npos) << "the failure names the step";
  EXPECT_FALSE(resolve_path(t.world(), "#tasks.nail9"));
}
