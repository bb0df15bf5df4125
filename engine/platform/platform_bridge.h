#pragma once
/// The bridge to the phone's platform classes: make an object of a named class, call a method
/// on it (or on the class), read a static field. Values crossing it are nothing, a bool, an
/// integer, a number, a text or a platform object. One per process
/// (`engine::platform_bridge()`); the desktop build installs DesktopBridge, which understands
/// the share intent and logs anything else.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// The engine's player activity class; its static field "currentActivity" is the running
/// activity.
inline constexpr std::string_view kPlayerActivityClass = "org.morwick.engine.PlayerActivity";

/// A platform object held across the bridge; empty (id 0) when creating it failed.
struct BridgeObject {
  uint32_t id = 0;
  std::string class_name;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const BridgeObject&, const BridgeObject&) = default;
};

/// A value passed to or returned from the bridge.
class BridgeValue {
 public:
  BridgeValue() = default;
  BridgeValue(bool v) : value_(v) {}
  BridgeValue(int v) : value_(int64_t{v}) {}
  BridgeValue(int64_t v) : value_(v) {}
  BridgeValue(double v) : value_(v) {}
  BridgeValue(const char* v) : value_(std::string(v)) {}
  BridgeValue(std::string v) : value_(std::move(v)) {}
  BridgeValue(std::string_view v) : value_(std::string(v)) {}
  BridgeValue(BridgeObject v) : value_(std::move(v)) {}

  bool is_empty() const { return std::holds_alternative<std::monostate>(value_); }
  /// The text, or nullptr when the value is not a text.
  const std::string* text() const { return std::get_if<std::string>(&value_); }
  /// The object, or nullptr when the value is not an object.
  const BridgeObject* object() const { return std::get_if<BridgeObject>(&value_); }
  /// The value as it reads in a log line: nothing, true, 42, 1.5, "text", <Class #3>.
  std::string describe() const;
  friend bool operator==(const BridgeValue&, const BridgeValue&) = default;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, BridgeObject> value_;
};

using BridgeArgs = std::vector<BridgeValue>;

class PlatformBridge {
 public:
  virtual ~PlatformBridge() = default;

  /// Makes an object of `class_name`; an empty object when the class is unknown.
  virtual BridgeObject new_object(std::string_view class_name, const BridgeArgs& args = {}) = 0;
  /// Calls a method of an object; nothing comes back from an unknown one.
  virtual BridgeValue call(const BridgeObject& target, std::string_view method, const BridgeArgs& args = {}) = 0;
  /// Calls a static method of a class.
  virtual BridgeValue call_static(std::string_view class_name, std::string_view method,
                                  const BridgeArgs& args = {}) = 0;
  /// Reads a static field of a class.
  virtual BridgeValue get_static(std::string_view class_name, std::string_view field) = 0;
  /// Lets go of an object made across the bridge.
  virtual void release(const BridgeObject& object) = 0;
};

}  // namespace engine
