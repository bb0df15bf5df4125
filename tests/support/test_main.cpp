// Test entry point: the log is recorded but not echoed (tests read it back), and nothing a
// test does may touch a player's real saves.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::set_log_quiet(std::getenv("MORWICK_TEST_LOG") == nullptr);
  // Anything that would fall back to the default data folder lands in a throwaway one.
  setenv("XDG_DATA_HOME", "/tmp/morwick-tests-data", 1);
  return RUN_ALL_TESTS();
}
