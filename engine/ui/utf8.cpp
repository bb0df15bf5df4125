/*
 * Walks UTF-8 text one code point at a time. A single decoder moves a byte index past a whole
 * sequence, or past one byte when the sequence is broken. Counting, cutting and deleting all step
 * with it, so they agree on where a code point ends.
 */
#include "engine/ui/utf8.h"

namespace engine {

char32_t utf8_next(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last byte needed sits at i + extra: a three-byte lead at index 4 needs index 6, so a text
  // of 6 bytes fails here.
  if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = byte(i + static_cast<size_t>(k));
    if ((n & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

size_t utf8_length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) utf8_next(text, i);
  return n;
}

std::string utf8_truncate(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) utf8_next(text, i);
  return std::string(text.substr(0, i));
}

void utf8_pop_back(std::string& text) {
  if (text.empty()) return;
  size_t cut = text.size() - 1;
  // Step back over continuation bytes, at most three, to the lead byte.
  for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++k) --cut;
  size_t probe = cut;
  utf8_next(text, probe);
  // A sequence that decodes exactly to the end goes whole; otherwise the last byte is a stray and
  // goes alone.
  text.erase(probe == text.size() ? cut : text.size() - 1);
}

}  // namespace engine
