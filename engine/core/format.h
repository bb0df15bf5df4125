/*
 * Formatting is a recursion over the arguments: each `format_to` step copies text up to its
 * placeholder, prints one argument through `append_value`, then hands the rest of the text and
 * arguments to the next step. Everything is appended to one string owned by `format`. Surplus
 * arguments are ignored, and placeholders left without an argument are printed as written.
 */
#pragma once
/// A small text formatter: `format("{} of {}", a, b)` with `{}` placeholders filled in order,
/// `{:.2f}` for fixed decimals and `{{`/`}}` for braces. The toolchain's standard library has
/// no <format> yet; this covers what the engine's messages need.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {

inline void append_float(std::string& out, double v, int precision) {
  char buf[64];
  // A negative precision means none was asked for and gives the shortest text that reads back as
  // the same double.
  auto r = precision >= 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision)
                          : std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

template <class T>
void append_value(std::string& out, const T& v, int precision) {
  using D = std::decay_t<T>;
  // `bool` and `char` are tested before the integral branch because both are integral types and
  // would otherwise print as numbers.
  if constexpr (std::is_same_v<D, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<D, char>) {
    out += v;
  } else if constexpr (std::is_integral_v<D>) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  } else if constexpr (std::is_same_v<D, float>) {
    // The shortest text that reads back as this float: 0.8f prints "0.8", not its double's digits.
    if (precision >= 0) {
      append_float(out, static_cast<double>(v), precision);
    } else {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      out.append(buf, r.ptr);
    }
  } else if constexpr (std::is_floating_point_v<D>) {
    append_float(out, static_cast<double>(v), precision);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out += std::string_view(v);
  } else if constexpr (std::is_enum_v<D>) {
    // Enums print as their underlying number, so a caller wanting a name must pass the name.
    append_value(out, static_cast<std::underlying_type_t<D>>(v), precision);
  } else {
    static_assert(sizeof(T) == 0, "engine::format cannot print this type");
  }
}

// Ends the recursion once no arguments are left: doubled braces still shrink to one, and a lone
// brace is kept.
inline void format_to(std::string& out, std::string_view f) {
  for (size_t i = 0; i < f.size(); ++i) {
    if ((f[i] == '{' || f[i] == '}') && i + 1 < f.size() && f[i + 1] == f[i]) ++i;
    out += f[i];
  }
}

template <class A, class... Rest>
void format_to(std::string& out, std::string_view f, const A& a, const Rest&... rest) {
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') {
      out += '{';
      ++i;
    } else if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
      out += '}';
      ++i;
    } else if (c == '{') {
      const size_t close = f.find('}', i);
      if (close == std::string_view::npos) {
        // An unclosed placeholder is copied as it stands, and the remaining arguments go unused.
        out.append(f.substr(i));
        return;
      }
      const std::string_view placeholder = f.substr(i + 1, close - i - 1);
      int precision = -1;
      if (placeholder.size() >= 3 && placeholder[0] == ':' && placeholder[1] == '.') {
        // For `{:.2f}` the placeholder is `:.2f`; parsing starts after the dot, reads 2 and stops
        // at the `f`. A plain `{}` leaves the precision at -1.
        std::from_chars(placeholder.data() + 2, placeholder.data() + placeholder.size(), precision);
      }
      append_value(out, a, precision);
      format_to(out, f.substr(close + 1), rest...);
      return;
    } else {
      out += c;
    }
  }
}

}  // namespace detail

template <class... Args>
std::string format(std::string_view f, const Args&... args) {
  std::string out;
  // Sixteen bytes per argument is only a guess to save regrowth; longer values still fit.
  out.reserve(f.size() + 16 * sizeof...(Args));
  detail::format_to(out, f, args...);
  return out;
}

}  // namespace engine
