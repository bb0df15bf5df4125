#pragma once
// Where the program's content (config/, scenes/, assets/) lives when --content is not given:
// next to the program, in the share folder of the prefix it is installed under, or in the
// source tree it was built from.

#include <optional>
#include <string>
#include <vector>

namespace app {

/// The folders to try for `executable`, in order: its own folder, `<its parent>/share/morwick`
/// (an installed or unpacked prefix, wherever it was moved), then each of `built_in` (the
/// source tree and the configured install folder). Duplicates are dropped.
std::vector<std::string> content_candidates(const std::string& executable, const std::vector<std::string>& built_in);

/// True when `folder` holds a build list (config/build.json).
bool holds_content(const std::string& folder);

struct ContentSearch {
  std::optional<std::string> found;  ///< the first candidate that holds content
  std::vector<std::string> looked;   ///< every candidate tried, in order
};
/// Tries `candidates` in order.
ContentSearch find_content(const std::vector<std::string>& candidates);

/// The running program's own path (empty when the system does not say).
std::string executable_path(const char* argv0);

}  // namespace app
