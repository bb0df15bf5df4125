/*
 * Registers Probe and holds the one journal, created on first use and never replaced.
 */
#include "tests/engine/core/probe.h"

#include "engine/data/registry.h"

namespace testing_support {
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}
}  // namespace testing_support

using testing_support::Probe;
MORWICK_COMPONENT(Probe);
