#pragma once
/// The system clipboard (the desktop stand-in for the phone's share sheet puts text there).
/// The SDL backend installs the real one; until then a clipboard in memory serves, so headless
/// runs and tests can read back what was copied.

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void set_text(std::string_view text) = 0;
  virtual std::string text() const = 0;
};

/// The installed clipboard (an in-memory one by default).
Clipboard& clipboard();
/// Installs `board` process-wide; nullptr goes back to the in-memory one.
void set_clipboard(Clipboard* board);

}  // namespace engine
