/*
 * Keeps one process-wide clipboard pointer and falls back to an in-memory board while it is null.
 * The pointer is not owned, so an installed board must outlive its use here.
 */
#include "engine/input/clipboard.h"

namespace engine {

namespace {
class MemoryClipboard final : public Clipboard {
 public:
  void set_text(std::string_view text) override { text_ = std::string(text); }
  std::string text() const override { return text_; }

 private:
  std::string text_;
};

MemoryClipboard& memory_clipboard() {
  static MemoryClipboard board;
  return board;
}
Clipboard* g_clipboard = nullptr;
}  // namespace

Clipboard& clipboard() { return g_clipboard ? *g_clipboard : memory_clipboard(); }
void set_clipboard(Clipboard* board) { g_clipboard = board; }

}  // namespace engine
