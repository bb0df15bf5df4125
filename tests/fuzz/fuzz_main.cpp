// The libFuzzer entry of one target, chosen when the program is built (MORWICK_FUZZ_TARGET).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Target* target = [] {
    const fuzz::Target* t = fuzz::find_target(MORWICK_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target called %s\n", MORWICK_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  target->run(data, size);
  return 0;
}
