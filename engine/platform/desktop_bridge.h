#pragma once
/// The desktop's bridge to platform classes. It knows the share intent: an
/// "android.content.Intent" with an action, extras and a type, the chooser made by the
/// intent class's static "createChooser", and the current activity (the static field
/// "currentActivity" of the player activity class) whose "startActivity" shares. Sharing text
/// puts it on the installed clipboard (engine/input/clipboard.h) and shows a short notice. Every call is recorded in order;
/// unknown classes, methods and fields are logged and answer nothing.

#include <map>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/overlay_layer.h"
#include "engine/platform/platform_bridge.h"

namespace engine {

inline constexpr std::string_view kIntentClass = "android.content.Intent";

enum class BridgeCallKind { NewObject, Call, CallStatic, GetStatic, Release };

/// One call across the bridge, as it was made.
struct BridgeCall {
  BridgeCallKind kind;
  /// The class (of the object for calls on an object).
  std::string class_name;
  /// The method or field ("" for new objects and releases).
  std::string member;
  /// The object called on (0 for static calls and new objects).
  uint32_t target = 0;
  BridgeArgs args;
  BridgeValue result;
  /// "new android.content.Intent()", "#2.setType(\"text/plain\") -> <...>", ...
  std::string describe() const;
};

class DesktopBridge final : public PlatformBridge, public System {
 public:
  /// Shows its notices in `overlays`, which must outlive it.
  explicit DesktopBridge(OverlayLayer& overlays);

  BridgeObject new_object(std::string_view class_name, const BridgeArgs& args = {}) override;
  BridgeValue call(const BridgeObject& target, std::string_view method, const BridgeArgs& args = {}) override;
  BridgeValue call_static(std::string_view class_name, std::string_view method, const BridgeArgs& args = {}) override;
  BridgeValue get_static(std::string_view class_name, std::string_view field) override;
  void release(const BridgeObject& object) override;

  /// Every call since the start (or the last `clear_calls`), oldest first.
  const std::vector<BridgeCall>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }
  /// Objects alive across the bridge (the current activity included).
  size_t object_count() const { return objects_.size(); }
  /// How long the "copied" notice stays, in real seconds.
  static constexpr float kNoticeSeconds = 2.5f;

 private:
  struct Instance {
    std::string class_name;
    std::string action;
    std::string type;
    std::string title;
    std::map<std::string, BridgeValue, std::less<>> extras;
    uint32_t wrapped = 0;  // a chooser's intent
  };
  BridgeObject make(std::string class_name);
  Instance* find(const BridgeObject& object);
  BridgeValue call_intent(const BridgeObject& target, Instance& intent, std::string_view method, const BridgeArgs& args);
  BridgeValue start_activity(const BridgeArgs& args);
  BridgeValue record(BridgeCall call);

  OverlayLayer& overlays_;
  std::map<uint32_t, Instance> objects_;
  uint32_t next_id_ = 1;
  BridgeObject activity_;
  std::vector<BridgeCall> calls_;
};

}  // namespace engine
