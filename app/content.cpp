/*
 * Finds the content folder by building an ordered list of places, without duplicates, and taking
 * the first that holds a build file. The search also returns the places it tried, so a caller can
 * report them.
 */
#include "app/content.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> content_candidates(const std::string& executable, const std::vector<std::string>& built_in) {
  std::vector<std::string> out;
  auto add = [&](const fs::path& p) {
    if (p.empty()) return;
    // Normalising works on the text alone, without touching the disk, and lets two spellings
    // compare equal: /a/b/../c and /a/c are kept once.
    const std::string s = p.lexically_normal().string();
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  if (!executable.empty()) {
    const fs::path dir = fs::path(executable).parent_path();
    add(dir);
    // bin/morwick finds ../share/morwick: the prefix may have been moved since it was built.
    add(dir.parent_path() / "share" / "morwick");
  }
  for (const auto& b : built_in) add(fs::path(b));
  return out;
}

bool holds_content(const std::string& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(folder) / "config" / "build.json", ec);
}

ContentSearch find_content(const std::vector<std::string>& candidates) {
  ContentSearch s;
  for (const auto& c : candidates) {
    s.looked.push_back(c);
    if (holds_content(c)) {
      s.found = c;
      break;
    }
  }
  return s;
}

std::string executable_path(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  // Without /proc, a path given on the command line still places the program.
  if (argv0 && std::string(argv0).find('/') != std::string::npos) {
    fs::path p = fs::absolute(argv0, ec);
    if (!ec) return fs::weakly_canonical(p, ec).string();
  }
  return {};
}

}  // namespace app
