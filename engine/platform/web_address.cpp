/*
 * Tests an address against one rule after another and returns the reason for the first that fails;
 * a second function prepares text for the log.
 */
#include "engine/platform/web_address.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  // The length test must come first, since std::equal would otherwise read past the end of a
  // shorter text.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}
bool is_control_or_space(char c) {
  // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters.
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7f;
}
}  // namespace

std::optional<std::string> web_address_problem(std::string_view address) {
  if (address.empty()) return "the address is empty";
  if (address.front() == '-') return "it starts with '-' and would be read as an option";
  if (std::any_of(address.begin(), address.end(), is_control_or_space))
    return "it contains a space or a control character";
  std::string_view rest;
  if (starts_with_no_case(address, "https://"))
    rest = address.substr(8);
  else if (starts_with_no_case(address, "http://"))
    rest = address.substr(7);
  else
    return "only http and https addresses are opened";
  // The host ends at the first of these marks: "a.b/c?d" gives "a.b". Without a mark, the whole
  // rest is the host.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty() || host.front() == '@' || host.front() == ':') return "the address has no host";
  return std::nullopt;
}

std::string printable_for_log(std::string_view text) {
  constexpr size_t kMost = 200;
  std::string out;
  for (char c : text.substr(0, kMost)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  // Exactly 200 characters stay as they are; 201 become 200 and the dots.
  if (text.size() > kMost) out += "...";
  return out;
}

}  // namespace engine
