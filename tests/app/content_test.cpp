// The program finds its content next to itself, in its prefix's share folder, or in the folders
// it was built with, in that order, and says where it looked when none holds it.
#include <gtest/gtest.h>

#include <fstream>

#include "app/content.h"
#include "tests/support/test_world.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {
void make_content(const fs::path& folder) {
  fs::create_directories(folder / "config");
  std::ofstream(folder / "config" / "build.json") << R"({"scenes": []})";
}
}  // namespace

TEST(Content, TheNearestFolderHoldingABuildListWins) {
  // Folders relative to one root: the program in prefix/bin, built from source/, configured
  // to install into usr/share/morwick.
  struct Case {
    std::vector<std::string> present;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"usr/share/morwick"}, "usr/share/morwick"},
      {{"usr/share/morwick", "source"}, "source"},
      {{"source", "prefix/share/morwick"}, "prefix/share/morwick"},
      {{"prefix/share/morwick", "prefix/bin"}, "prefix/bin"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path root = dir.path();
    for (const auto& p : c.present) make_content(root / p);
    const auto candidates = app::content_candidates((root / "prefix/bin/morwick").string(),
                                                    {(root / "source").string(), (root / "usr/share/morwick").string()});
    const app::ContentSearch s = app::find_content(candidates);
    ASSERT_TRUE(s.found) << c.expected;
    EXPECT_EQ(*s.found, (root / c.expected).string());
  }
}

TEST(Content, AFolderWithoutABuildListIsPassedOverAndEveryPlaceTriedIsListed) {
  TempDir dir;
  fs::create_directories(dir.path() / "bin" / "config");  // a config folder alone is not content
  fs::create_directories(dir.path() / "share" / "morwick" / "scenes");
  const auto candidates = app::content_candidates((dir.path() / "bin" / "morwick").string(),
                                                  {(dir.path() / "bin").string(), (dir.path() / "gone").string()});
  ASSERT_EQ(candidates.size(), 3u) << "a folder named twice is tried once";
  const app::ContentSearch s = app::find_content(candidates);
  EXPECT_FALSE(s.found);
  EXPECT_EQ(s.looked, candidates);
}

TEST(Content, TheProgramRefusesAContentFolderWithoutABuildList) {
  // The search's own failure is held above; here the program itself stops at once on a
  // --content folder that holds no build list, instead of failing later on a missing scene.
  TempDir dir;
  const std::string err = (dir.path() / "stderr.txt").string();
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(MORWICK_BINARY) + "' --headless --temp-data --frames 1 --content '" +
                              dir.path().string() + "' 2> '" + err + "'";
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream in(err);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("no config/build.json in '" + dir.path().string() + "'"), std::string::npos) << text;
}
