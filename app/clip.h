#pragma once
// `morwick clip`: a clip rendered from its recipe to a WAV and a picture (waveform and
// spectrogram), and a table of every clip's levels, so sounds can be judged without speakers.

#include <string>
#include <vector>

namespace app {

struct ClipOptions {
  /// Clips to render; empty with `table`: only the table.
  std::vector<std::string> names;
  /// Folder the WAV and PNG files go to (NAME.wav, NAME.png).
  std::string out = ".";
  /// Prints the levels of every clip as a Markdown table.
  bool table = false;
};

/// 0 on success; otherwise a message on stderr and 1 (an unknown clip gives 2).
int run_clip(const ClipOptions& options);

}  // namespace app
