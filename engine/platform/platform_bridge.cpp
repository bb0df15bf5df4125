/*
 * Writes a bridge value as log text by visiting its variant, with one overload for each
 * alternative it can hold.
 */
#include "engine/platform/platform_bridge.h"

#include "engine/core/format.h"

namespace engine {

std::string BridgeValue::describe() const {
  struct Describe {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int64_t v) const { return format("{}", v); }
    std::string operator()(double v) const { return format("{}", v); }
    // The quotes tell the text "42" from the integer 42 in a log line.
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    std::string operator()(const BridgeObject& v) const { return format("<{} #{}>", v.class_name, v.id); }
  };
  return std::visit(Describe{}, value_);
}

}  // namespace engine
