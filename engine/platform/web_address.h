#pragma once
/// Which web addresses the device may hand to the system browser: http and https only, with a
/// host, and nothing a program could read as anything but one address (no leading '-', no
/// spaces or control characters).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Why `address` may not be opened, or nullopt when it may.
std::optional<std::string> web_address_problem(std::string_view address);

/// `text` made safe for a log line: control characters shown as '?', cut after 200 characters.
std::string printable_for_log(std::string_view text);

}  // namespace engine
