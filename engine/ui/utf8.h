#pragma once
/// UTF-8 helpers for typed text: counting, cutting and decoding code points. Malformed bytes
/// count as one code point each (decoded as U+FFFD), so nothing is ever lost in a loop.

#include <string>
#include <string_view>

namespace engine {

/// The code point starting at byte `i`; advances `i` past it.
char32_t utf8_next(std::string_view text, size_t& i);
/// Number of code points.
size_t utf8_length(std::string_view text);
/// The first `count` code points.
std::string utf8_truncate(std::string_view text, size_t count);
/// Removes the last code point (nothing when empty).
void utf8_pop_back(std::string& text);

}  // namespace engine
