#pragma once
// The fuzzed readers of outside input, one function a target. libFuzzer drives them in the
// fuzz build (fuzz_main.cpp); the unit tests replay every input kept under regressions/ and
// the seeds through the same functions, so a fixed crash stays fixed in every build.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

/// One target: its name (its folder under regressions/ and seeds/), the function that reads an
/// input, and the shipped files its corpus starts from (paths relative to the repository).
struct Target {
  const char* name;
  void (*run)(const uint8_t* data, size_t size);
  std::vector<std::string> seed_globs;
};

/// Every target.
const std::vector<Target>& targets();
/// The target called `name`, or nullptr.
const Target* find_target(const std::string& name);

}  // namespace fuzz
