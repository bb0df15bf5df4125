// Every input a fuzzer ever crashed on is kept under tests/fuzz/regressions/<target>/ and
// replayed here, in every build, through the very function the fuzzer drives; so are the
// target's seeds kept under tests/fuzz/seeds/<target>/ (the shipped files it also starts from
// are replayed by the tests that own them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/targets.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputReadsWithoutFault) {
  const fuzz::Target& target = GetParam();
  int replayed = 0;
  for (const char* kind : {"regressions", "seeds"}) {
    const fs::path folder = fs::path(testing_support::content_dir()) / "tests" / "fuzz" / kind / target.name;
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == ".gitkeep") continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  RecordProperty("inputs", replayed);
}

std::string target_name(const ::testing::TestParamInfo<fuzz::Target>& param) { return param.param.name; }
INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplay, ::testing::ValuesIn(fuzz::targets()), target_name);

}  // namespace
